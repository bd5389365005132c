/*
 * Gives each of the two trees its fixed table of captions, picture numbers and rule flags by
 * handing it to the shared base class in the constructor; apart from attaching the pictures, the
 * tree behaviour comes from that base.
 */
#include "mail/app/PartTrees.h"

#include "mail/app/PartPaletteIds.h"

namespace {

using Base = YCtrlDirTreeBase;
const Base::Family kDiscFamily = {"翠墨ﾃﾞｰﾀDVD/CD-ROM", Base::kDisc, Base::kDisc,
                                  "翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", Base::kNoDisc, Base::kNoDisc,
                                  false, true, true, true};
const Base::Family kStampFamily = {"ｽﾀﾝﾌﾟ", Base::kFolder, Base::kFolderOpen, "ｽﾀﾝﾌﾟ", Base::kFolder,
                                   Base::kFolderOpen, true, true, true, false};

} // namespace

CDirTreeQuenCtrl::CDirTreeQuenCtrl() : YCtrlDirTreeBase(kDiscFamily) {}

CDirTreeStampCtrl::CDirTreeStampCtrl() : YCtrlDirTreeBase(kStampFamily) {}

void attachPartTreeImages(CTreeCtrl &tree) { attachTreeImages(tree, IDB_PART_TREE_FIRST); }
