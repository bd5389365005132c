// The open dialog exists only on the Windows tree.
#include "platform/imagelib/QZW32Lib.h"

int ImageLIB::openDlg(HWND__ *, FileDlg &, FileBuf &, FileIO &, bool, const FileDLGOPT *) { throw Err(ErrNoDialog); }
