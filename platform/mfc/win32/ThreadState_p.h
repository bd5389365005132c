#pragma once
// Per-thread state of the window layer. Only pointers are thread_local: the
// objects are made on first use and never destroyed by the run time's
// thread-exit callbacks, which run under the loader lock (a destructor freeing
// memory there can leave the heap locked for the other threads).
template <class T> T &qzThreadObject(T *&slot)
{
    if (!slot)
        slot = new T;
    return *slot;
}
