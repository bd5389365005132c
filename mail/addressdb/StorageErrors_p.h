#pragma once
#include "platform/mfc/Exception.h"

#include <utility>

// Runs several steps that must all be tried (writing every dirty block,
// closing a file after a failed flush) and keeps the first class-library
// exception for the caller to throw; later ones are freed.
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
            Keep(e);
        }
    }
    void Keep(CException *e)
    {
        if (!m_pFirst)
            m_pFirst = e;
        else
            e->Delete();
    }
    bool Failed() const { return m_pFirst != nullptr; }
    // Hands the kept exception over (none: nullptr).
    CException *Take() { return std::exchange(m_pFirst, nullptr); }
    void ThrowIfFailed()
    {
        if (m_pFirst)
            throw Take();
    }

private:
    CException *m_pFirst = nullptr;
};
