#pragma once
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"

namespace QZ {

class Pinsel;

// The top of a layered picture: besides its layers it keeps the active
// layers, the selection channels (its children), the stroke masks of the
// paint strokes in progress anywhere in the tree, the picture's path
// documents and the outline pattern the display draws outlines with. Its
// root link points at itself.
class FBitmapRoot : public FBitmapGroup {
public:
    FBitmapRoot();
    FBitmapRoot(int width, int height, uint8_t createFlags = 1);
    // Aids, channels and documents, then the group part.
    ~FBitmapRoot() override;

    int kind() const override { return KindRoot; }
    bool isSameKind(const FBitmap *other) const override { return other && other->kind() == KindRoot; }
    int childCount() const override { return channels.count; }
    FBitmap *childAt(int index) const override
    {
        return index >= 0 && index < channels.count ? channels.items[index] : nullptr;
    }
    // Appends an empty channel slot; returns its index.
    int appendChild() override;
    // A negative index appends; else an empty slot goes in at index.
    int insertChild(int index) override;
    // Detaches the channel of the slot, then removes the slot.
    void removeChild(int index) override;
    void setChild(int index, FBitmap *child) override { setChannel(index, child); }
    int memoryUse() override { return 1080; }
    // Every channel gets a new selection view; then the tree's caches are
    // marked.
    void rebuildSelectionCaches() override;
    // Passed on to every path document.
    void setResolutionImpl(int resolution) override;
    // The group body, then the root's own (settings, tint, documents).
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    // A new root of the same size with copies of the channels and documents,
    // the compose mode and the explicit model; no layers.
    FBitmap *copyRectAs(FBitmapRoot *root, int targetType, int bits, bool copyAlpha, bool copyClip,
                        bool copyLayers, bool withActive, PaletteCopyMap *map) override;

    // The stored settings at their defaults, the outline pattern, and the
    // root its own root.
    void initMembers();

    // ---- Path documents --------------------------------------------------------
    //
    // The documents are objects of a library above this one; it installs
    // what the root needs of them (linking it is enough).
    struct DocumentOps {
        void (*destroy)(FStroke::Basis *doc);
        // A copy, or none when it cannot be made.
        FStroke::Basis *(*duplicate)(FStroke::Basis *doc);
        void (*setResolution)(FStroke::Basis *doc, float resolution);
        // The document record.
        void (*save)(FStroke::Basis *doc, ARCBase &archive);
    };
    static void setDocumentOps(const DocumentOps &ops);
    static const DocumentOps *documentOps();

    // Takes the document (unless listed already) and tells every cache of
    // the tree about it.
    void addDocument(FStroke::Basis *document);
    void setCurrentDocument(FStroke::Basis *document) { currentDocument = document; }
    // The root body's document marker (from version 1).
    static constexpr int32_t kDocumentsMarker = 99999900;

    // ---- Selection channels ---------------------------------------------------

    // Replaces the selection channel of a slot: the old one is detached with
    // its selection view, the new one attached with a fresh one; the
    // selection outline is redrawn where either had coverage.
    void setChannel(int slot, FBitmap *channel);
    // A new compose mode (2: the 8-bit compositing path) redraws the whole
    // tree; the same mode changes nothing.
    void setComposeMode(int mode);
    // Appends empty channel slots (each with event 21) until slot n exists.
    void ensureChannelSlots(int n);
    // Slot n exists and holds a channel: an empty one gets a new 8-bit plane
    // of the root's size, uniformly 0.
    void ensureChannel(int n);
    // Some visible channel is not uniformly 0.
    bool hasSelection();
    // Every non-empty channel (there is at least one) covers the point.
    bool isPointSelected(Point p);
    // The product of the visible channels' tiles at a tile position
    // (uniform 0xFFFF without one); stops once it is uniformly 0.
    void selectionTile16(Tile16 &out, Point tile);
    // Some visible channel may have an edge of its coverage in the tile.
    bool hasSelectionAt(Point tile);
    // The union of the visible channels' outline bits at a tile position.
    void selectionBitsTile(Tile1 &out, Point tile);

    // ---- Active layers --------------------------------------------------------
    //
    // A layer is listed exactly while its active flag is set and it is
    // attached to this root; a detached layer keeps its flag, so that it is
    // listed again when attached again.

    // Listed and removeIfPresent: removed; not listed: appended. The flag
    // follows the list.
    void toggleActive(FBitmap *layer, bool removeIfPresent);
    // Off the list, its selection cache deleted, its flag cleared.
    void removeActive(FBitmap *layer);
    // Empties the list; the record's toggle makes the layers active again.
    UndoActiveChild *clearActive();
    // The list becomes a copy of the given one: the record of clearActive
    // and one of the new list, in one applied step.
    UndoAry *setActiveLayers(const Array<FBitmap *> &list);
    // Each listed layer out of its parent, last to first; none when nothing
    // was removed.
    UndoAry *deleteActiveLayers();
    // Layers of one parent in ascending index order; others keep their
    // places relative to each other.
    void sortActiveLayers();
    // Composes each listed layer into its parent, each parent's changed
    // tiles in a tile-copy record; with deleteAfter the layers go as in
    // deleteActiveLayers. None when nothing was merged.
    UndoAry *mergeActiveLayers(bool deleteAfter);
    // Moves the visible listed layers; with keepClip their clip masks stay
    // where they are in the picture.
    void moveActiveLayers(Point delta, bool keepClip);
    // Some listed layer covers the point.
    bool hitActiveLayers(Point p);
    // The union of the visible listed layers' areas as a new plane of the
    // given bits (none when it cannot be made).
    FBitmap *activeLayersMask(int bits);
    // Some visible listed layer's selection cache has set bits in the
    // 64 x 64 area at the position.
    bool hasActiveSelectionAt(Point position);
    // The union of the visible listed layers' selection caches at a tile
    // position.
    void activeSelectionTile(Tile1 &out, Point tile);
    // The same union as 16-bit samples (0 / 0xFFFF).
    void activeSelectionTile16(Tile16 &out, Point tile);
    // The union of the visible listed layers' coverage at a tile position.
    void activeCoverageTile(Tile16 &out, Point tile);
    void notifyActiveChanged() { refreshActiveLayers(); }

    // ---- Stroke masks ---------------------------------------------------------

    // Each listed stroke mask is dropped by the layer that holds it.
    void clearOverlays();
    // The visible stroke masks' tiles at a tile position, blended together.
    void combinedListTile(Tile16 &out, Point tile);

    // ---- Tool aids ------------------------------------------------------------
    //
    // The aids engaged on the picture are the tool layer's (Pinsel::Aid,
    // above this library); the root keeps them, owned, through this face.
    class Aid {
    public:
        virtual ~Aid();
        // Ends the aid's work with the host.
        virtual void finish(Pinsel *host) = 0;
    };
    // Appends (none is ignored); the root owns the aid from then on.
    void pushAid(Aid *aid);
    // Drops the top aid without deleting it (the caller owns it again).
    void popAid();
    // The top aid, or none.
    Aid *lastListItem() const { return aids.count > 0 ? aids.items[aids.count - 1] : nullptr; }
    // From the top down: each aid finished with the host, then deleted;
    // true when there was one.
    bool finishAids(Pinsel *host);

    // ---- Outlines -----------------------------------------------------------

    // One step of the outline animation: both windows move on (modulo
    // 64, in opposite directions) and every outline is redrawn.
    void stepOutlinePattern();
    // Window A: the 64 rows from phaseA; window B: from 64 - phaseB.
    const uint8_t *outlineWindowA() const { return outlinePattern + phaseA * 64; }
    const uint8_t *outlineWindowB() const { return outlinePattern + (64 - phaseB) * 64; }
    // Window A (or B) applied to three plane tiles where the mask is set.
    void paintOutlineA(Tile8 *planes[3], const Tile1 &mask);
    void paintOutlineB(Tile8 *planes[3], const Tile1 &mask);
    // Brightens a sample by 2d where the pattern d is at most 127, darkens
    // it by 2(d - 127) above, at every set mask bit.
    static void applyOutlinePattern(Tile8 &plane, const Tile8 &pattern, const Tile1 &mask);

    Array<FBitmap *> activeLayers; // not owned; each has its active flag set
    Array<FBitmap *> channels;     // owned; entries may be empty
    Array<FBitmap *> strokeMasks;  // not owned
    int32_t composeMode;
    int32_t currentChannel;
    int32_t channelDisplay;
    // 128 rows of 64 bytes of diagonal stripes, byte (x, row) the level of
    // (x + row) mod 16; the display copies a 64-row window of it.
    uint8_t outlinePattern[8192];
    int32_t phaseA;
    int32_t phaseB;
    // Stored settings: a colour and a level.
    TileRGB16 channelTint;
    Tile16 channelTintLevel;
    Array<Aid *> aids;                 // owned; the last is the top
    Array<FStroke::Basis *> documents; // owned
    FStroke::Basis *currentDocument;   // one of documents, or none

private:
    void buildOutlinePattern();
    void paintOutline(Tile8 *planes[3], const Tile1 &mask, const uint8_t *window);
};

} // namespace QZ
