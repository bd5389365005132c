// No include guard: included after every windows.h (Types.h, Win.h), and
// each part acts only while its macro is still defined.
// Member names of the class library that windows.h would turn into macros
// (CString::LoadString, CTime::GetCurrentTime, CFile::GetFileTitle,
// CFileFind::FindNextFile; see Win.h, which includes this header after
// windows.h for that reason).
#ifdef LoadString
#undef LoadString
inline int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size)
{
    return LoadStringA(instance, id, buffer, size);
}
#endif
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif
#ifdef GetFileTitle
#undef GetFileTitle
#endif
#ifdef GetNextWindow
#undef GetNextWindow
#endif
#ifdef FindNextFile
#undef FindNextFile
#endif
