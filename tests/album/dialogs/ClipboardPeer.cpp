// The other process of the character editor's clipboard tests:
//   clipboard_peer crlf       puts CF_TEXT "x\r\ny\r\n\r\nz" on the clipboard
//   clipboard_peer dump OUT   writes each format it finds, one a line: its
//                             number, its registered name (or "-"), its size
//                             and its bytes in hexadecimal
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    HWND wnd = ::CreateWindowA("STATIC", "peer", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!::OpenClipboard(wnd))
        return 4;
    int result = 0;
    if (!std::strcmp(argv[1], "crlf")) {
        static const char text[] = "x\r\ny\r\n\r\nz";
        ::EmptyClipboard();
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
        std::memcpy(::GlobalLock(block), text, sizeof text);
        ::GlobalUnlock(block);
        result = ::SetClipboardData(CF_TEXT, block) ? 0 : 5;
    } else if (!std::strcmp(argv[1], "dump") && argc == 3) {
        FILE *out = std::fopen(argv[2], "w");
        if (!out) {
            ::CloseClipboard();
            return 3;
        }
        for (UINT format = ::EnumClipboardFormats(0); format; format = ::EnumClipboardFormats(format)) {
            char name[128] = "-";
            if (!::GetClipboardFormatNameA(format, name, sizeof name))
                std::strcpy(name, "-");
            std::fprintf(out, "%u %s", format, name);
            HANDLE data = ::GetClipboardData(format);
            const SIZE_T size = data && format != CF_BITMAP ? ::GlobalSize(data) : 0;
            const unsigned char *bytes = size ? static_cast<const unsigned char *>(::GlobalLock(data)) : nullptr;
            std::fprintf(out, " %lu ", static_cast<unsigned long>(bytes ? size : 0));
            for (SIZE_T i = 0; bytes && i < size; ++i)
                std::fprintf(out, "%02x", bytes[i]);
            if (bytes)
                ::GlobalUnlock(data);
            std::fprintf(out, "\n");
        }
        std::fclose(out);
    } else {
        result = 2;
    }
    ::CloseClipboard();
    ::DestroyWindow(wnd);
    return result;
}
