#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorTableSet.h"
#include "framework/core/colour/ColorTables.h"

namespace QZ {

void QZGlobal::initColorTables()
{
    ColorTableSet set;
    if (env)
        env->loadColorTables(&theGlobal, &set);
    else
        set.readFile(colorTablePath(theGlobal.colorTableFile).text);
    if (!set.loaded) {
        // Conversions must never see undefined tables: fall back on the
        // formulas the shipped file is made from, and say so once.
        set.fillDefault();
        showError("色変換テーブル「defaultCMM.qcm」を読み込めませんでした。標準の色変換を使います。");
    }
    ColorTables::build(set);
}

void QZGlobal::Env::loadColorTables(QZGlobal *global, ColorTableSet *set)
{
    set->readFile(colorTablePath(global->colorTableFile).text);
}

} // namespace QZ
