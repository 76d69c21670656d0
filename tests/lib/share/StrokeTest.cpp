// Strokes on their own: applying them where someone else changed blocks first, taking them
// back, and keeping them in the journal.
#include "ShareTestWorld.h"
#include "TestPaths.h"

#include "share/SharedFacet.h"
#include "share/StrokeBlocks.h"
#include "share/StrokeJournal.h"
#include "shell/Errors.h"

#include <gtest/gtest.h>

using namespace tb;
using sharetest::kFacet;

namespace {

SharedFacet smallFacet() {
    const sharetest::FacetFiles files = sharetest::makeFacetFiles(7);
    return SharedFacet(sharetest::mapOf(files),
                       StaticsMap::empty(sharetest::kSide / 8, sharetest::kBlocksHigh));
}

std::vector<PlacedItem> itemsAt(const SharedFacet& f, std::int32_t x, std::int32_t y) {
    return itemsInRect(f.statics(), x, y, x, y);
}

} // namespace

TEST(Stroke, TheBuildersCellsWinAndUndoLeavesWhatOthersChanged) {
    SharedFacet facet = smallFacet();
    const MapCell was10 = facet.map().cell(10, 10);
    const MapCell was11 = facet.map().cell(11, 10);
    Stroke paint{newStrokeId(), StrokeMode::BuilderWins, {}, {}};
    paint.cells = {
        {10, 10, was10, {100, 1}}, {11, 10, was11, {101, 2}}, {10, 10, {100, 1}, {102, 3}}};
    StrokeApplication done = applyStroke(paint, facet);
    EXPECT_EQ(done.cellsWritten, 3u);
    EXPECT_EQ(facet.map().cell(10, 10), (MapCell{102, 3})); // the last write of a cell stands
    EXPECT_EQ(facet.map().cell(11, 10), (MapCell{101, 2}));

    // Someone else paints one of the cells; the undo brings back only the other.
    Stroke other{newStrokeId(), StrokeMode::BuilderWins, {{11, 10, {101, 2}, {555, -5}}}, {}};
    applyStroke(other, facet);
    const Stroke undo = inverseStroke(paint);
    EXPECT_EQ(undo.mode, StrokeMode::WhereUnchanged);
    EXPECT_NE(undo.id, paint.id);
    done = applyStroke(undo, facet);
    EXPECT_EQ(done.cellsWritten, 2u);
    EXPECT_EQ(done.cellsLeft, 1u);
    EXPECT_EQ(facet.map().cell(10, 10), was10);
    EXPECT_EQ(facet.map().cell(11, 10), (MapCell{555, -5}));

    Stroke outside{newStrokeId(), StrokeMode::BuilderWins, {{sharetest::kSide, 0, {}, {}}}, {}};
    EXPECT_THROW(applyStroke(outside, facet), std::out_of_range);
}

TEST(Stroke, ItemEditsFindTheirRecordsByValueAndMoveAcrossBlocks) {
    SharedFacet facet = smallFacet();
    const PlacedItem tree{3, 3, 0x0CCA, 5, 0};
    const PlacedItem rock{4, 3, 0x1363, 0, 7};
    Stroke place{newStrokeId(), StrokeMode::BuilderWins, {}, {}};
    place.items = {{ItemEditKind::Add, {}, tree}, {ItemEditKind::Add, {}, rock}};
    applyStroke(place, facet);
    ASSERT_EQ(itemsAt(facet, 3, 3), std::vector<PlacedItem>{tree});

    // Moved into the next block (cell 9,3 lies in block 181), then the rock is taken away.
    const PlacedItem moved{9, 3, 0x0CCA, 5, 0};
    Stroke edit{newStrokeId(), StrokeMode::BuilderWins, {}, {}};
    edit.items = {{ItemEditKind::Replace, tree, moved}, {ItemEditKind::Remove, rock, {}}};
    EXPECT_EQ(StrokeBlocks(edit, sharetest::kSide / 8, sharetest::kBlocksHigh).staticsBlocks(),
              (std::vector<std::uint32_t>{0, 181}));
    StrokeApplication done = applyStroke(edit, facet);
    EXPECT_EQ(done.itemsApplied, 2u);
    EXPECT_TRUE(itemsAt(facet, 3, 3).empty());
    EXPECT_TRUE(itemsAt(facet, 4, 3).empty());
    EXPECT_EQ(itemsAt(facet, 9, 3), std::vector<PlacedItem>{moved});

    // Someone else took the moved tree away: undoing the move leaves it gone, the rock
    // comes back.
    Stroke gone{newStrokeId(), StrokeMode::BuilderWins, {}, {{ItemEditKind::Remove, moved, {}}}};
    applyStroke(gone, facet);
    done = applyStroke(inverseStroke(edit), facet);
    EXPECT_EQ(done.itemsApplied, 1u);
    EXPECT_EQ(done.itemsLeft, 1u);
    EXPECT_TRUE(itemsAt(facet, 3, 3).empty());
    EXPECT_EQ(itemsAt(facet, 4, 3), std::vector<PlacedItem>{rock});

    // A builder's replacement stands even where the item it replaced is gone.
    const PlacedItem bush{20, 20, 0x0C84, 0, 0};
    applyStroke({newStrokeId(), StrokeMode::BuilderWins, {}, {{ItemEditKind::Replace, tree, bush}}},
                facet);
    EXPECT_EQ(itemsAt(facet, 20, 20), std::vector<PlacedItem>{bush});
}

TEST(StrokeJournal, KeepsStrokesInOrderAcrossSessionsAndRefusesDamagedFiles) {
    tbtest::TempDir dir;
    Stroke first{newStrokeId(), StrokeMode::BuilderWins, {{1, 2, {3, -4}, {5, 6}}}, {}};
    first.items = {{ItemEditKind::Replace, {1, 2, 3, -4, 5}, {6, 7, 8, 9, 65535}}};
    const Stroke second{
        newStrokeId(), StrokeMode::WhereUnchanged, {}, {{ItemEditKind::Add, {}, {0, 0, 1, 2, 3}}}};
    const Stroke third{newStrokeId(), StrokeMode::BuilderWins, {{7, 7, {}, {1, 1}}}, {}};
    {
        StrokeJournal journal(dir.path(), kFacet);
        journal.add(first);
        journal.add(second);
        journal.add(third);
        journal.remove(second.id);
        EXPECT_EQ(journal.size(), 2u);
    }
    StrokeJournal again(dir.path(), kFacet);
    EXPECT_EQ(again.read(), (std::vector<Stroke>{first, third}));
    again.add(second); // after the others, not over one of them
    EXPECT_EQ(again.read(), (std::vector<Stroke>{first, third, second}));

    std::vector<unsigned char> bytes = StrokeJournal::encode(first, kFacet);
    EXPECT_FALSE(StrokeJournal::decode(bytes, kFacet + 1)); // another facet's
    bytes.pop_back();
    EXPECT_FALSE(StrokeJournal::decode(bytes, kFacet));
    tbtest::writeBytes(dir / "000000000099.stroke", bytes);
    try {
        again.read();
        FAIL() << "a damaged journal file was read";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("000000000099.stroke"), std::string::npos);
    }

    const auto folder =
        StrokeJournal::folderFor("/j", "postgresql://bob:secret@db.example/world", 2);
    EXPECT_EQ(folder, std::filesystem::path("/j/bob@db.example_world_facet2"));
}
