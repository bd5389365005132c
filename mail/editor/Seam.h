#pragma once

// One replaceable service of the editor (the screen, the text measure, the
// clipboard): the tree's own, made by Default, unless a test installs
// another.
template <typename T, T *(*Default)()>
class Seam {
public:
    static T *current()
    {
        if (!slot())
            slot() = Default();
        return slot();
    }
    // Installs s (none: the tree's own) and returns the one before.
    static T *install(T *s)
    {
        T *old = current();
        slot() = s ? s : Default();
        return old;
    }

private:
    static T *&slot()
    {
        static T *installed = nullptr;
        return installed;
    }
};
