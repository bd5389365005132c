#pragma once
#include "framework/core/String.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace QZ {

class ARCBase;

// Growable array. Storage grows by count + n + step elements (not by
// doubling); elements are relocated with plain memory copies, so element
// types are plain records, pointers, or types that own their parts through a
// pointer. The destructor frees the storage only: arrays of owning records
// are emptied with their element-aware form (deleteAll, deleteItems) first.
template <typename T>
class Array {
public:
    Array() : items(nullptr), count(0), capacity(0), step(16) {}
    // A negative step means 16.
    explicit Array(int initialCapacity, int growStep = 16)
        : items(nullptr), count(0), capacity(0), step(growStep < 0 ? 16 : growStep)
    {
        if (initialCapacity > 0)
            relocate(initialCapacity);
    }
    Array(const Array &other) : Array() { copyFrom(other); }
    Array &operator=(const Array &other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    ~Array()
    {
        count = 0;
        ::operator delete(items);
    }

    // Count 0; the storage stays allocated.
    void removeAll() { count = 0; }

    T *at(int index) { return items + index; }
    const T *at(int index) const { return items + index; }
    T &operator[](int index) { return items[index]; }
    const T &operator[](int index) const { return items[index]; }
    int size() const { return count; }
    int getCount() const { return count; }
    T *begin() { return items; }
    T *end() { return items + count; }
    const T *begin() const { return items; }
    const T *end() const { return items + count; }

    // Appends a copy; returns the previous count.
    int add(const T &e) { return append(e); }
    // Appends a copy and returns its index.
    int append(const T &e)
    {
        if (count + 1 > capacity) {
            if (&e >= items && &e < items + count) {
                T copy(e);
                relocate(count + step + 1);
                new (items + count) T(copy);
                return count++;
            }
            relocate(count + step + 1);
        }
        new (items + count) T(e);
        return count++;
    }

    // Inserts a copy at index 0 (appends to an empty array).
    int prepend(const T &e) { return insertAt(0, e); }
    // Appends a value-initialised element (a zero point, a zero record).
    int appendZero() { return append(T()); }
    // Appends copies of every element of other (other may be this array).
    // The storage grows to count + other's count + step when too small.
    void appendAll(const Array &other)
    {
        const int n = other.count;
        if (n <= 0)
            return;
        reserve(n); // when other is this array, other.items follows the move
        for (int i = 0; i < n; ++i)
            new (items + count + i) T(other.items[i]);
        count += n;
    }

    // Takes other's elements: none when other holds none; storage too small
    // for them is replaced by exactly other's count. raw copies the bytes in
    // one block, otherwise item by item (the same result for plain records).
    void assign(const Array &other, bool raw)
    {
        if (this == &other)
            return;
        if (other.count <= 0) {
            count = 0;
            return;
        }
        if (capacity < other.count) {
            T *p = static_cast<T *>(::operator new(sizeof(T) * static_cast<size_t>(other.count)));
            ::operator delete(items);
            items = p;
            capacity = other.count;
        }
        if (raw) {
            std::memcpy(static_cast<void *>(items), static_cast<const void *>(other.items),
                        sizeof(T) * static_cast<size_t>(other.count));
        } else {
            for (int i = 0; i < other.count; ++i)
                items[i] = other.items[i];
        }
        count = other.count;
    }

    // Makes room for n more elements.
    void reserve(int n)
    {
        if (count + n > capacity)
            relocate(count + n + step);
    }

    // Removes n elements at index; a negative n or a range that reaches the
    // end cuts the array at index.
    void removeAt(int index, int n = 1)
    {
        if (n >= 0 && index + n < count) {
            std::memmove(static_cast<void *>(items + index), items + index + n,
                         sizeof(T) * static_cast<size_t>(count - index - n));
            count -= n;
        } else {
            count = index;
        }
    }

    // Inserts a copy before index (index < 0 or past the end appends).
    int insertAt(int index, const T &e)
    {
        if (index < 0 || index >= count)
            return append(e);
        T copy(e);
        if (count + 1 > capacity)
            relocate(count + step + 1);
        std::memmove(static_cast<void *>(items + index + 1), items + index,
                     sizeof(T) * static_cast<size_t>(count - index));
        new (items + index) T(copy);
        ++count;
        return index;
    }

    // Exchanges the two arrays' elements, storage and steps.
    void swap(Array &other)
    {
        std::swap(items, other.items);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
        std::swap(step, other.step);
    }

    // Array<int> only: empties the array, then reads an int32 count, an
    // int32 growth step (stored into the array) and count int32 values.
    // A negative count or a step outside 0-65536 is bad data; memory grows
    // only with the values the archive delivers. On failure the array is
    // as before.
    void read(ARCBase &archive);
    // Array<int> only: the count, the step and the values, as read reads them.
    void write(ARCBase &archive) const;

    // Index of the first element equal to e, -1 when absent.
    int find(const T &e) const
    {
        for (int i = 0; i < count; ++i)
            if (items[i] == e)
                return i;
        return -1;
    }

    // Pointer arrays: deletes every element through its (virtual) destructor,
    // then count 0; the storage is kept.
    void deleteAll()
    {
        static_assert(std::is_pointer<T>::value, "deleteAll is for pointer arrays");
        for (int i = 0; i < count; ++i)
            delete items[i];
        count = 0;
    }

    T *items;
    int count;
    int capacity;
    int step;

private:
    void relocate(int newCapacity)
    {
        T *p = static_cast<T *>(::operator new(sizeof(T) * static_cast<size_t>(newCapacity)));
        if (count)
            std::memcpy(static_cast<void *>(p), static_cast<const void *>(items), sizeof(T) * static_cast<size_t>(count));
        ::operator delete(items);
        items = p;
        capacity = newCapacity;
    }

    // A source without elements leaves our elements; the step always follows
    // the source.
    void copyFrom(const Array &other)
    {
        if (other.count > 0) {
            T *p = static_cast<T *>(::operator new(sizeof(T) * static_cast<size_t>(other.count)));
            for (int i = 0; i < other.count; ++i)
                new (p + i) T(other.items[i]);
            ::operator delete(items);
            items = p;
            capacity = count = other.count;
        }
        step = other.step;
    }
};

template <>
void Array<int>::read(ARCBase &archive);
template <>
void Array<int>::write(ARCBase &archive) const;

// The string array frees each text before its storage.
template <>
inline Array<String>::~Array()
{
    for (int i = 0; i < count; ++i)
        items[i].~String();
    count = 0;
    ::operator delete(items);
}

// The string array frees the texts it removes.
template <>
inline void Array<String>::removeAt(int index, int n)
{
    const int end = n >= 0 && index + n < count ? index + n : count;
    for (int i = index; i < end; ++i)
        items[i].~String();
    if (end < count)
        std::memmove(static_cast<void *>(items + index), items + end, sizeof(String) * static_cast<size_t>(count - end));
    count -= end - index;
}

// Walks an array forwards or backwards.
template <typename T>
class ArrayIter {
public:
    // start < 0 begins at the first element (or the last when reverse).
    ArrayIter(const Array<T> *a, int start = -1, bool reverse = false)
        : array(a), index(start), step(reverse ? -1 : 1)
    {
        if (start < 0)
            index = reverse ? a->count - 1 : 0;
    }
    bool isValid() const { return step <= 0 ? index >= 0 : index < array->count; }
    // The element at the current index; then moves on.
    T *next()
    {
        T *e = const_cast<T *>(array->items) + index;
        index += step;
        return e;
    }

    const Array<T> *array;
    int index;
    int step;
};

// Compare function for sorting 32-bit integers ascending with qsort.
int compareInts(const void *a, const void *b);

} // namespace QZ
