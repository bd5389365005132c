#pragma once
#include "platform/mfc/Exception.h"

#include <exception>
#include <utility>

// Runs several steps that must all be tried (writing every dirty block,
// closing a file after a failed flush) and keeps the first class-library
// exception for the caller to throw again with its own type (callers catch
// CFileException* and ACStorageException* apart); later ones are freed.
class ACStorageFirstError {
public:
    ACStorageFirstError() = default;
    ~ACStorageFirstError()
    {
        if (m_pFirst)
            m_pFirst->Delete();
    }
    ACStorageFirstError(const ACStorageFirstError &) = delete;
    ACStorageFirstError &operator=(const ACStorageFirstError &) = delete;

    template <typename F>
    void Run(F &&step)
    {
        try {
            std::forward<F>(step)();
        } catch (CException *e) {
            if (!m_pFirst) {
                m_pFirst = e;
                m_thrown = std::current_exception();
            } else {
                e->Delete();
            }
        }
    }
    bool Failed() const { return m_pFirst != nullptr; }
    void ThrowIfFailed()
    {
        if (!m_pFirst)
            return;
        m_pFirst = nullptr;
        std::rethrow_exception(std::exchange(m_thrown, nullptr));
    }

private:
    CException *m_pFirst = nullptr;
    std::exception_ptr m_thrown;
};
