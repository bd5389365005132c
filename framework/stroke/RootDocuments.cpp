// What a root bitmap needs of its path documents, installed when this
// library is linked (the root sits below it and cannot name them).
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/stroke/Basis.h"

namespace QZ {

namespace {

void destroyDocument(FStroke::Basis *doc) { delete doc; }

FStroke::Basis *duplicateDocument(FStroke::Basis *doc)
{
    FStroke::Basis *copy = doc->duplicate();
    if (copy)
        copy->editable = doc->editable;
    return copy;
}

void setDocumentResolution(FStroke::Basis *doc, float resolution) { doc->resolution = resolution; }

void saveDocument(FStroke::Basis *doc, ARCBase &archive) { doc->save(archive); }

const FBitmapRoot::DocumentOps ops = {destroyDocument, duplicateDocument, setDocumentResolution, saveDocument};

bool install()
{
    FBitmapRoot::setDocumentOps(ops);
    return true;
}

const bool installed = install();

} // namespace

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_stroke_root_documents = QZ::installed;
