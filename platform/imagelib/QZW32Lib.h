// QZW32Lib: the image-IO library of both programs. It reads and writes BMP,
// JPEG, PNG and TIFF itself and hands every other format to the format
// plug-ins (iIMGIO) the program registers in a plug-in list
// (ImageLIB::FileIO). Decoded rows go to a pixel sink the program implements
// (iPIXIO, with iUI for progress), or into a device-independent bitmap
// (DIBmp) for thumbnails.
//
// Pixel rows exchanged with sinks, plug-ins and DIBmp are 8-bit B, G, R, A
// (4 bytes a pixel, top row first); a sink that gives rows for saving may
// also use 3-byte B, G, R rows, by reporting bytesPerPixel 3 in writeInfo.
//
// Failures are thrown as ImageLIB::Err (caught as iXERR&). Every entry point
// is safe to call from several threads at once; each call uses its own
// ImageLIB object, sink and plug-in list.
//
// This header is platform-neutral: window handles are the opaque HWND__ of
// the Win32 headers, and the dialog exists only on the Windows tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CObject; // the plug-in list's context: the program's own object
struct HWND__; // HWND with STRICT, as the Win32 headers declare it

class iPIXIO;
class iUI;
struct ImgFileInfo_t;
struct DIBmp;

// ---------------------------------------------------------------------------
// Records shared with the program. Words named "aux" are reserved: kept
// zero and read by no one.

// The 8-bit CMYK form of an 8-bit RGB colour, with the fourth byte carried
// unchanged: k = min(255 - r, 255 - g, 255 - b), then 255 - r - k,
// 255 - g - k, 255 - b - k. Out: cyan, magenta, yellow, black, fourth.
void rgbToCmykBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth, uint8_t out[5]);

// A colour: 16-bit R, G, B and a fourth channel, then the 8-bit CMYK form.
struct COLOR_t {
    uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    uint8_t cyan = 0, magenta = 0, yellow = 0, black = 0;
    uint32_t aux = 0;

    COLOR_t() = default;
    // From 8-bit R, G, B, A (each widened by × 257) with the CMYK form from
    // k = min(255 − r, 255 − g, 255 − b), c = 255 − r − k, … (black = k).
    static COLOR_t fromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};
static_assert(sizeof(COLOR_t) == 16, "COLOR_t is four words");

// Document information of a load or save (35 words).
struct DocInfo_t {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;       // 3 for RGB
    int32_t bitsPerPixel = 0;   // 32 for the library's B, G, R, A rows
    int32_t bitsPerChannel = 0; // 8
    int32_t bytesPerPixel = 0;  // 4 (B, G, R, A) or, for saving, 3 (B, G, R)
    int32_t planes = 0;         // 1
    int32_t aux7 = 0;
    int32_t paletteKind = 0; // 0 colour, 2 indexed source
    int32_t aux9 = 0;
    int32_t aux10 = 0;
    int32_t xResolution = 0; // dots per inch
    int32_t yResolution = 0;
    int32_t reading = 0; // 1 for a load, 0 for a save
    int32_t aux14[9] = {};
    COLOR_t background;
    int32_t aux27[3] = {};
    int32_t aux30 = 0;
    int32_t aux31 = 0;
    int32_t aux32[3] = {};
};
static_assert(sizeof(DocInfo_t) == 35 * 4, "DocInfo_t is 35 words");

// Information about a picture file (probe result, thumbnail load).
struct ImgFileInfo_t {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;     // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA or CMYK
    int32_t bitsPerPixel = 0; // of the file
    int32_t bitsPerChannel = 0;
    int32_t bytesPerPixel = 0;
    int32_t planes = 0;
    int32_t aux7 = 0;
    int32_t paletteKind = 0; // 2 for a palette picture
    int32_t aux9 = 0;
    int32_t aux10 = 0;
    int32_t xResolution = 0; // dots per inch (0 when the file has none)
    int32_t yResolution = 0;
    // 1 each when a plug-in's probe gave the resolution (the bridge's do);
    // the library reads neither.
    int32_t xResolutionGiven = 0;
    int32_t yResolutionGiven = 0;
    char format[16] = {}; // "BMP", "JPEG", "PNG", "TIFF" or the plug-in's identifier
    int32_t aux19[96] = {};
    int32_t thumbWidth = 0; // size of a stored preview (plug-ins), 0 when none
    int32_t thumbHeight = 0;
    // 1 each when a plug-in's probe gave the preview size (the bridge's do);
    // the library reads neither.
    int32_t thumbWidthGiven = 0;
    int32_t thumbHeightGiven = 0;
    int32_t aux119[9] = {};
};
static_assert(sizeof(ImgFileInfo_t) == 128 * 4, "ImgFileInfo_t is 128 words");

// Capabilities of a pixel sink (iPIXIO::capabilities).
struct PIXCAPS_t {
    int32_t maxWidth = 0; // the library refuses larger pictures
    int32_t maxHeight = 0;
    int32_t bitsPerChannel = 0; // 8
    // The bridge's adapters set both to 1: the sink stores the rows of a load
    // and gives rows for a save. The library reads neither.
    int32_t storesRows = 0;
    int32_t givesRows = 0;
    int32_t aux5 = 0;
    uint32_t flags = 0;
    int32_t aux7[9] = {};
};

// One layer of a sink's picture (17 words on the 32-bit tree).
struct LayerInfo_t {
    const char *name = nullptr;
    int32_t index = 0;
    // The layer's property words, passed through unread: the bridge gives
    // 1, 1, 3, 1, 255, 1, 1, 0, 0, 1 for its one layer, and for a negative
    // index its value word in the first.
    int32_t properties[10] = {};
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t aux16 = 0;
};

// A rectangle, laid out as the Win32 RECT.
struct IMGRECT_t {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

// The library's device-independent bitmap: 8-bit B, G, R, A pixels, top row
// first, rows `stride` bytes apart. It owns its pixels.
struct DIBmp {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;       // 4
    int32_t bitsPerPixel = 0;   // 32
    int32_t bitsPerChannel = 0; // 8
    int32_t bytesPerPixel = 0;  // 4
    int32_t planes = 0;         // 1
    int32_t aux7[21] = {};
    int32_t stride = 0; // bytes from one row to the next
    uint8_t *pixels = nullptr;

    DIBmp() = default;
    ~DIBmp();
    DIBmp(const DIBmp &) = delete;
    DIBmp &operator=(const DIBmp &) = delete;

    // Makes a w × h picture filled with `fill` (B, G, R, A as 0xAARRGGBB);
    // throws ImageLIB::Err (ErrTooLarge, ErrMemory) and leaves *this empty.
    void create(int32_t w, int32_t h, uint32_t fill = 0xFFFFFFFF);
    void clear();
    uint8_t *row(int32_t y) { return pixels + static_cast<ptrdiff_t>(y) * stride; }
    const uint8_t *row(int32_t y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
};

// ---------------------------------------------------------------------------
// Errors. The library throws ImageLIB::Err; callers catch iXERR&.
class iXERR {
public:
    virtual ~iXERR();
    // Writes the code and text to the library's diagnostic output (the debugger
    // on Windows, stderr on the host); answers the code.
    virtual int report() const;
    virtual int code() const = 0;
    // The message for the user (Japanese; Shift-JIS on the Windows tree).
    virtual const char *text() const = 0;
};

// ---------------------------------------------------------------------------
// A format plug-in. The defaults are what a plug-in without the feature
// answers. The library calls loadDescriptor, saveDescriptor,
// loadPreview, load, probe and save.
class iIMGIO {
public:
    // A format descriptor: identifier, extension (no dot), description and a
    // capability value (ImageLIB::CapLoad | CapSave | …), then four zero words.
    struct IODESC_t {
        const char *id;
        const char *ext;
        const char *description;
        int32_t caps;
        int32_t aux[4];
    };

    // The dialog information of a format in the open and save dialogs.
    struct DLGINFO {
        int32_t caps = 0;
        uint32_t flags = 0;
        int32_t request = 0; // the dialog asked for (reqDlg)
        uint16_t aux12 = 0;
        uint8_t hasOptions = 0; // the format has an options page
        uint8_t aux15 = 0;
        int32_t aux16[4] = {};

        DLGINFO() = default;
        DLGINFO(int32_t caps, uint32_t flags);
        DLGINFO &reqDlg(int32_t n);
    };

    virtual ~iIMGIO();
    virtual const IODESC_t *loadDescriptor() = 0;
    virtual const IODESC_t *saveDescriptor() = 0;
    virtual DLGINFO &requestDialog(DLGINFO &info, int32_t n);
    virtual int loadCaps(); // answers 14
    virtual DLGINFO &loadDialogInfo(DLGINFO &info);
    virtual DLGINFO &requestSaveDialog(DLGINFO &info, int32_t n);
    virtual int formatCode(); // save caps
    virtual DLGINFO &saveDialogInfo(DLGINFO &info);
    // Saves the sink's picture; 0 when the plug-in cannot save.
    virtual int save(const char *path, iPIXIO *source, iUI *ui); // answers 0
    // Probe and load of a picture in memory; 0 when not supported.
    virtual int probeMemory(const void *data, size_t size, ImgFileInfo_t &info);  // answers 0
    virtual int loadMemory(const void *data, size_t size, iPIXIO *sink, iUI *ui); // answers 0
    // Reads the file's preview (or the picture) into `image`, which the
    // library has made at the probed preview size (thumbWidth × thumbHeight,
    // or width × height when the probe gave no preview) and filled with opaque
    // white; the fourth byte of each pixel is alpha (255 opaque), and the
    // library shows the preview over the catalogue's background. Answers 1 or
    // throws.
    virtual int loadPreview(const char *path, DIBmp &image, iUI *ui) = 0;
    // Reads the whole picture; the plug-in keeps the result itself (in its own
    // target or in the list's context object). Answers 1 or throws.
    virtual int load(const char *path, CObject *context, iPIXIO *sink, iUI *ui) = 0;
    // Describes the file: 1 when it is this plug-in's, with `info` filled; else 0.
    virtual int probe(const char *path, ImgFileInfo_t &info) = 0;
};

// ---------------------------------------------------------------------------
// The pixel target of a load or source of a save (the answers given are the
// defaults'). The library calls capabilities, takeDocInfo, writeInfo, clampSize,
// createTarget, releaseTarget (after a failed load), readRow, writeRow and
// finishRows.
class iPIXIO {
public:
    virtual ~iPIXIO();
    virtual int open(); // answers 1
    virtual int capabilities(PIXCAPS_t &caps);
    // The picture about to be loaded (library → sink).
    virtual int takeDocInfo(const DocInfo_t &info);
    // The picture to be saved (sink → library): width, height, bytesPerPixel.
    virtual int writeInfo(DocInfo_t &info);
    virtual int docInfo(int32_t index, int32_t mode, DocInfo_t &info);
    virtual int layerInfo(int32_t index, LayerInfo_t &layer);
    // Makes the target of `info.width` × `info.height` (after clampSize);
    // 0 when it cannot. The sink may write the row format back into `info`.
    virtual int createTarget(DocInfo_t &info); // answers 0
    // Drops the target after a failed load.
    virtual int releaseTarget();                          // answers 1
    virtual int beginRead();                              // answers 1
    virtual int beginWrite();                             // answers 1
    virtual int palette(COLOR_t *colours, int32_t count); // answers 1
    // Row formats the library does not use: -1.
    virtual int readRowBits1(int32_t x, int32_t y, int32_t count, void *buf);
    virtual int readRowIndex8(int32_t x, int32_t y, int32_t count, void *buf);
    virtual int readRowGrey8(int32_t x, int32_t y, int32_t count, void *buf);
    virtual int readRowGrey16(int32_t x, int32_t y, int32_t count, void *buf);
    virtual int readRowRGB16(int32_t x, int32_t y, int32_t count, void *buf);
    // Gives `count` pixels of row y from column x (for a save); `alpha` gets
    // 1 when they are all opaque, 0 when they carry alpha, 2 when the sink has
    // no alpha. Answers count, or -1.
    virtual int readRow(int32_t x, int32_t y, int32_t count, uint8_t *buf, int32_t *alpha);
    virtual int readRowCMYK8(int32_t x, int32_t y, int32_t count, void *buf);
    virtual int readRowCMYK16(int32_t x, int32_t y, int32_t count, void *buf);
    virtual int writeRowBits1(const void *buf, int32_t x, int32_t count, int32_t y, int32_t flags);
    virtual int writeRowIndex8(const void *buf, int32_t x, int32_t count, int32_t y, int32_t flags);
    virtual int writeRowGrey8(const void *buf, int32_t x, int32_t count, int32_t y, int32_t flags);
    virtual int writeRowGrey16(const void *buf, int32_t x, int32_t count, int32_t y, int32_t flags);
    virtual int writeRowRGB16(const void *buf, int32_t x, int32_t count, int32_t y, int32_t flags);
    // Stores `count` B, G, R, A pixels at (x, y) of the target (for a load).
    // flags: RowHasAlpha when the picture has an alpha channel; RowSkip never
    // comes from the library. Answers count; throws on failure.
    virtual int writeRow(const uint8_t *buf, int32_t x, int32_t count, int32_t y, int32_t flags);
    virtual int writeRowCMYK8(const void *buf, int32_t x, int32_t count, int32_t y, int32_t flags);
    virtual int writeRowCMYK16(const void *buf, int32_t x, int32_t count, int32_t y, int32_t flags);
    // After the last row of a load or a save.
    virtual int finishRows();      // answers 1
    virtual int finishRowsAgain(); // answers 1
    virtual int flush();           // answers 1
    // May reduce the size the picture is loaded at; the library scales.
    virtual int clampSize(int32_t &width, int32_t &height); // answers 1
    virtual int bandRows(int32_t rows);                     // answers rows
    virtual int layerInfoList(int32_t count, int32_t flag, LayerInfo_t *layers);

    enum { RowHasAlpha = 1, RowSkip = 2 };
};

// User feedback during a load or save (the answers given are the defaults').
// The library calls progress.
class iUI {
public:
    virtual ~iUI();
    virtual int interactive();                       // answers 0 (ask the user nothing)
    virtual int messageLevel();                      // answers 3
    virtual int message(int code, const char *text); // answers 0 (not shown)
    // percent 0..100; answering 0 stops the load or save (ErrCancel).
    virtual int progress(int percent); // answers 1
    virtual int idle();                // answers 1
};

// ---------------------------------------------------------------------------
namespace QZW32LIB {

// The library's configuration.
struct CFG_t {
    // Formats left out, as "-NAME" words separated by blanks or commas
    // (names as in ImgFileInfo_t::format; unknown names are ignored).
    std::string exclude;
    uint32_t flags;
    CFG_t();
};

// Starts the library; false when the arguments are unusable. Init may be
// called again (the later configuration holds); Exit ends it.
bool Init(const CFG_t &cfg, const char *appName, const char *version, int32_t number);
void Exit();
bool IsReady();

} // namespace QZW32LIB

// ---------------------------------------------------------------------------
// One library object per operation.
class ImageLIB {
public:
    enum ErrCode {
        ErrCancel = 1,         // the sink's progress answered 0
        ErrNotReady = 10,      // QZW32LIB::Init not called
        ErrArgument = 11,      // an unusable argument
        ErrNoTarget = 1000,    // the sink could not make or take the picture
        ErrOpen = 2001,        // the file cannot be opened or read
        ErrFormat = 2002,      // no reader knows the file
        ErrRead = 2003,        // a plug-in could not read its file
        ErrBadData = 2004,     // the file is damaged or truncated
        ErrTooLarge = 2005,    // the picture is larger than the library or the sink allows
        ErrUnsupported = 2006, // a valid file using a feature the reader lacks
        ErrWrite = 3001,       // the file cannot be written
        ErrNoWriter = 3002,    // no format can save to that name
        ErrMemory = 4001,
        ErrNoDialog = 5001, // the dialog failed or does not exist on this tree
    };

    // Capability bits of format descriptors.
    enum { CapSave = 1, CapLoad = 2, CapProbe = 4, CapPreview = 8 };

    // Limits checked before anything is allocated for a picture.
    static constexpr int32_t MaxSide = 65535;
    static constexpr int64_t MaxPixels = int64_t(1) << 26;

    class Err : public iXERR {
    public:
        explicit Err(int code, const char *text = nullptr);
        int code() const override { return code_; }
        const char *text() const override;
        // The library's message for a code.
        static const char *message(int code);

    private:
        int code_;
        std::string text_;
    };

    // The plug-in list: 32 owning slots, the count of used slots and the
    // context object handed to the plug-ins' load.
    class FileIO {
    public:
        enum { Slots = 32 };
        explicit FileIO(CObject *context = nullptr);
        ~FileIO();
        FileIO(const FileIO &) = delete;
        FileIO &operator=(const FileIO &) = delete;
        // Places a plug-in into the first free slot and owns it; false (and the
        // plug-in deleted) when every slot is taken.
        bool add(iIMGIO *plugin);
        // Replaces slot i, deleting the plug-in it held.
        void set(int i, iIMGIO *plugin);
        iIMGIO *operator[](int i) const { return i >= 0 && i < Slots ? slot[i] : nullptr; }
        int num() const { return count; }

        iIMGIO *slot[Slots] = {};
        int count = 0;
        CObject *context = nullptr;
    };

    // One file type of a dialog option set.
    struct FileType {
        std::string id;  // "BMP", "JPEG", "PNG", "TIFF" or the plug-in's identifier
        std::string ext; // main extension, no dot ("jpg")
        std::string description;
        std::vector<std::string> aliases; // further extensions ("jpeg", "jpe")
        int32_t caps = 0;
        iIMGIO::DLGINFO dlg;
    };

    // The file types offered by a dialog.
    class DLGOPT {
    public:
        int typeNum() const { return static_cast<int>(types.size()); }
        // The main extension of type i (no dot), or "" outside the list.
        const char *fextName(int i) const;
        // Whether the name's extension is one of the types' (any case). With
        // `loadable`, only types that can be read count.
        bool verifyName(const char *path, bool loadable) const;

        std::vector<FileType> types;
        int selected = 0; // the type shown first
    };

    // A dialog option set: the types and the encoder settings of a save.
    class FileDLGOPT : public DLGOPT {
    public:
        int jpegQuality = 90;
        bool jpegProgressive = false;
        int pngLevel = 6; // zlib level 0..9
        bool pngInterlace = false;
        int tiffCompression = 5; // 1 none, 5 LZW, 8 deflate
        std::string folder;      // the folder the dialog last showed
    };

    // The default option sets, filled by initFileDLGOPT.
    static FileDLGOPT defaultOpenFileDLGOPT;
    static FileDLGOPT defaultSaveFileDLGOPT;

    // Fills the default open and save sets with the library's formats and,
    // with `withPlugIns`, the list's plug-ins.
    static void initFileDLGOPT(const FileIO &list, bool withPlugIns);
    // Reads the option file (the library's own text format) into `open` and
    // `save`: the types from the defaults, then the settings the file holds.
    // A missing or damaged file leaves the defaults; answers whether it was
    // read. A path naming a folder, or a file that cannot be opened or read,
    // throws ErrOpen (the types are filled all the same).
    static bool readFileDLGOPT(const FileIO &list, const char *path, FileDLGOPT &open, FileDLGOPT &save);
    static bool writeFileDLGOPT(const char *path, const FileDLGOPT &open, const FileDLGOPT &save);

    // A picture held in memory.
    struct LOADIMAGE_t {
        const char *name = ""; // for messages only
        const void *data = nullptr;
        uint32_t size = 0;
        int32_t width = 0; // size hints of a reduced load (mode 2)
        int32_t height = 0;
        int32_t page = -1;    // -1: the first picture
        int32_t reserved = 0; // kept zero
        uint32_t flags = 0;   // low three bits: mode (0 whole picture, 2 reduced to fit the hints)
    };
    enum { LoadModeMask = 7, LoadWhole = 0, LoadReduced = 2 };

    // A thumbnail request.
    struct CATALOG_t {
        int32_t width = 0; // the box to fit
        int32_t height = 0;
        int32_t hintWidth = 0; // smallest size worth decoding at (0: the box)
        int32_t hintHeight = 0;
        IMGRECT_t area;                   // aux (0, 0, width, height)
        uint32_t background = 0xFFFFFFFF; // 0xAARRGGBB under transparent pixels
        int32_t aux = 0;
        uint32_t flags = 0; // CatalogFit
    };
    // Fit: the picture is scaled to fit the box, enlarged when smaller;
    // without it, only reduced.
    enum { CatalogFit = 8 };

    // The multi-selection result of openDlg.
    class FileBuf {
    public:
        explicit FileBuf(int capacity = 260);
        int num() const { return static_cast<int>(paths.size()); }
        const char *operator[](int i) const;
        int capacity;
        std::vector<std::string> paths;
    };

    // The open dialog's record.
    struct FileDlg {
        uint32_t flags = 0;           // further OFN_ flags of the common dialog
        const char *title = nullptr;  // null: the library's title
        const char *folder = nullptr; // start folder, or null
        const char *name = nullptr;   // start file name, or null
        iIMGIO::DLGINFO dlg;
    };

    ImageLIB();
    ~ImageLIB();
    ImageLIB(const ImageLIB &) = delete;
    ImageLIB &operator=(const ImageLIB &) = delete;

    // Loads the file into the sink (plug-ins of the list first when
    // `usePlugIns`); answers the sink, or throws. A plug-in's load keeps the
    // picture itself and leaves the sink alone. The library's readers
    // have no options and ask nothing (`options`, `askUser`); progress goes
    // to the sink's iUI when `reportProgress`.
    iPIXIO *load(const char *path, iPIXIO *sink, FileIO &list, bool usePlugIns = true,
                 const FileDLGOPT *options = nullptr, bool askUser = false, bool reportProgress = true);
    // Loads a picture in memory (the library's formats and the plug-ins'
    // loadMemory) into the sink; answers non-zero, or throws.
    int load(const LOADIMAGE_t &image, iPIXIO *sink, FileIO &list);
    // The same into a DIBmp (reduced to fit width × height in mode 2).
    int load(const LOADIMAGE_t &image, DIBmp &dib, FileIO &list);
    // A thumbnail: the picture reduced to the catalogue's box into `dib`;
    // `rect` gets the part of `dib` that holds it, `info` the file's own
    // size and kind. Answers non-zero, or throws.
    int load(const char *path, ImgFileInfo_t &info, DIBmp &dib, IMGRECT_t &rect, const CATALOG_t &catalog,
             FileIO &list);
    // Saves the sink's picture in the format of the path's extension (or the
    // option set's selected type); answers the sink, or throws.
    iPIXIO *save(const char *path, iPIXIO *source, FileIO &list, bool usePlugIns = true,
                 const FileDLGOPT *options = nullptr, bool askUser = false);
    // Describes a file without loading it; answers non-zero, or throws.
    int probe(const char *path, ImgFileInfo_t &info, FileIO &list, bool usePlugIns = true);
    // The multi-selection open dialog (Windows tree; elsewhere ErrNoDialog).
    // Answers the number of files chosen (0 on cancel).
    int openDlg(HWND__ *parent, FileDlg &dlg, FileBuf &buf, FileIO &list, bool usePlugIns = true,
                const FileDLGOPT *options = nullptr);
};
