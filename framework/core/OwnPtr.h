#pragma once

namespace QZ {

// Owns one polymorphic object, deleted through its virtual destructor.
template <typename T>
class OwnPtr {
public:
    explicit OwnPtr(T *p = nullptr) : ptr(p) {}
    OwnPtr(const OwnPtr &) = delete;
    OwnPtr &operator=(const OwnPtr &) = delete;
    ~OwnPtr() { delete ptr; }

    T *get() const { return ptr; }
    T *operator->() const { return ptr; }
    T *release()
    {
        T *p = ptr;
        ptr = nullptr;
        return p;
    }
    void reset(T *p = nullptr)
    {
        if (p != ptr) {
            delete ptr;
            ptr = p;
        }
    }

private:
    T *ptr;
};

} // namespace QZ

namespace QZ {

// Owns one object through a deleter given with it, for owners that sit
// below the object's own library and so cannot name its destructor.
template <typename T>
class ErasedOwnPtr {
public:
    using Deleter = void (*)(T *);

    ErasedOwnPtr() : ptr(nullptr), del(nullptr) {}
    ErasedOwnPtr(const ErasedOwnPtr &) = delete;
    ErasedOwnPtr &operator=(const ErasedOwnPtr &) = delete;
    ~ErasedOwnPtr() { reset(); }

    T *get() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }
    // Deletes the held object, then holds p (deleted later by d).
    void reset(T *p = nullptr, Deleter d = nullptr)
    {
        T *old = ptr;
        Deleter oldDel = del;
        ptr = p;
        del = d;
        if (old && oldDel)
            oldDel(old);
    }

private:
    T *ptr;
    Deleter del;
};

} // namespace QZ
