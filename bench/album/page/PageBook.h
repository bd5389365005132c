#pragma once
// The book the page benchmarks hand their pages: it owns the photo records
// it is handed and answers the page's questions.

#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "framework/tools/Pinsel.h"

#include <cstdint>
#include <vector>

namespace qzbench {

class Book : public QZ::Pinsel, public CAlbumPageOwner {
public:
    Book() : QZ::Pinsel(nullptr, nullptr) {}
    ~Book() override
    {
        for (CAlbumPhotoInfo *r : records)
            delete r;
    }
    QZ::Pinsel *pageToolHost() override { return this; }
    QZ::FBitmap *getCoverPicture() override { return nullptr; }
    QZ::FBitmap *getBindingPicture() override { return nullptr; }
    CAlbumPhotoInfo *findPhotoInfo(int32_t id) override
    {
        for (CAlbumPhotoInfo *r : records)
            if (r->id == id)
                return r;
        return nullptr;
    }
    bool addPhotoInfo(CAlbumPhotoInfo *info) override
    {
        records.push_back(info);
        return true;
    }
    bool isPreviewMode() const override { return false; }
    bool isPrintMode() const override { return false; }
    std::vector<CAlbumPhotoInfo *> records;
};

} // namespace qzbench
