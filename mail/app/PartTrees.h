#pragma once
// The parts palette's two folder trees, built on the album's parts trees
// (album/dialogs/YCtrlDirTree.h) with the mail program's texts and rules:
// the partner product's data disc (archives under their alias chunk, an
// empty alias hidden; folder names from the root's and the first level's
// ALIAS.INI) and the stamp folder (archives under their file names; names
// from three levels of ALIAS.INI). Both select walks end on a leaf shown
// bold; a folder gets its expand button when it can be listed at all.
#include "album/dialogs/YCtrlDirTree.h"

class CDirTreeQuenCtrl : public YCtrlDirTreeBase {
public:
    CDirTreeQuenCtrl();
};

class CDirTreeStampCtrl : public YCtrlDirTreeBase {
public:
    CDirTreeStampCtrl();
};

// The trees' pictures (bitmaps 3131 to 3135) attached to a tree.
void attachPartTreeImages(CTreeCtrl &tree);
