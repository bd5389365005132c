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
