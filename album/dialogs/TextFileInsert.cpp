#include "album/dialogs/TextFileInsert.h"

#include "album/dialogs/TextAttrValues.h"

#include <commdlg.h>

#include <cstdio>

namespace {

constexpr int kFileLimit = 500;

} // namespace

void insertTextFile(CWnd &owner, std::string &folder, const std::function<void(const std::string &)> &insert)
{
    char name[1000] = "*.txt";
    char filter[64];
    std::snprintf(filter, sizeof filter, "標準テキスト(*.txt)%c*.txt%c全て(*.*)%c*.*%c%c", 0, 0, 0, 0, 0);
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner.m_hWnd;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = "挿入するテキストファイルを開く";
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_LONGNAMES | OFN_ENABLESIZING;
    ofn.lpstrDefExt = "txt";
    if (!::GetOpenFileNameA(&ofn))
        return;
    std::string text;
    bool limited = false;
    if (!TextAttrValues::readTextFile(name, kFileLimit, text, limited)) {
        char message[1100];
        std::snprintf(message, sizeof message, "ファイル'%s'が開けません", name);
        owner.MessageBox(message, nullptr, MB_OK);
    } else {
        insert(text);
        if (limited) {
            char message[80];
            std::snprintf(message, sizeof message, "半角で%d文字を超える文字は挿入されません。", kFileLimit);
            owner.MessageBox(message, nullptr, MB_OK);
        }
    }
    const std::string chosen = name;
    folder = chosen.substr(0, chosen.find_last_of('\\') + 1);
}
