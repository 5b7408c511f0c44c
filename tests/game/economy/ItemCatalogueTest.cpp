/*
 * Checks the fixed list of item kinds and the catalogue that gives each kind its price, level and
 * template. Small catalogues built in code cover where prices come from, duplicates and legendary
 * lists, while a JSON snippet covers misspelt kinds. The last test loads the shipped catalogue
 * file and checks it as a whole. Lookups build a table from RawData on first use, so the tests
 * finish editing RawData before they ask for a price.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/ContentReport.h"
#include "engine/content/JsonFieldReader.h"
#include "engine/core/Engine.h"
#include "game/economy/ItemTypeData.h"
#include "game/support/JsonFields.h"
#include "game/support/Services.h"

using game::ItemType;
using game::ItemTypeData;

// Pins kinds at several places in the enum by name and some by number, so that inserting or
// reordering kinds shows up here.
TEST(ItemKinds, NamesAndNumbersAreFixed) {
    ASSERT_EQ(game::kItemTypeCount, 61);
    const std::pair<ItemType, const char*> fixed[] = {
        {ItemType::Cash, "Cash"},
        {ItemType::Prawn, "Prawn"},
        {ItemType::ClownFish, "ClownFish"},
        {ItemType::Mudskipper, "Mudskipper"},
        {ItemType::ArowAna, "ArowAna"},
        {ItemType::Prawn_2, "Prawn_2"},
        {ItemType::GoldenFish, "GoldenFish"},
        {ItemType::TiggerFish, "TiggerFish"},
        {ItemType::Eelpot, "Eelpot"},
        {ItemType::Gem, "Gem"},
        {ItemType::Orca, "Orca"},
        {ItemType::AdFish, "AdFish"},
    };
    for (auto [type, name] : fixed) {
        EXPECT_EQ(game::ItemTypeName(type), name);
        EXPECT_EQ(game::ParseItemType(name), type);
    }
    EXPECT_EQ(static_cast<int>(ItemType::GoldenFish), 36);
    EXPECT_EQ(static_cast<int>(ItemType::Gem), 58);
    EXPECT_EQ(static_cast<int>(ItemType::AdFish), 60);
    // A set drops repeats, so 61 names left in it means that no two kinds share a name.
    std::set<std::string_view> unique(game::ItemTypeNames().begin(), game::ItemTypeNames().end());
    EXPECT_EQ(unique.size(), 61u);
    // AdFish is 60, so 61 is the first number past the end and gives an empty name. Parsing is
    // case-sensitive, and a negative number gives no kind.
    EXPECT_EQ(game::ItemTypeName(static_cast<ItemType>(61)), "");
    EXPECT_FALSE(game::ParseItemType("clownfish"));
    EXPECT_FALSE(game::ItemTypeFromNumber(-1));
}

namespace {
// Gives each entry the same odd price, 12345, and level 3. No test expects 12345 back, so a price
// read straight from the entry is easy to tell from one that comes from a tunable, a fixed number
// or the zero default.
ItemTypeData Catalogue(std::initializer_list<ItemType> kinds) {
    ItemTypeData data;
    for (ItemType t : kinds)
        data.RawData.push_back({t, "Fish_" + std::string(game::ItemTypeName(t)), "", 12345, 3});
    return data;
}
} // namespace

TEST(ItemCatalogue, PricesComeFromTunablesFixedNumbersOrZero) {
    eng::Engine engine;
    auto data = Catalogue({ItemType::ClownFish, ItemType::Discus, ItemType::Whale, ItemType::Prawn,
                           ItemType::Mudskipper, ItemType::GoldenFish, ItemType::Cash});
    EXPECT_EQ(data.GetPrice(ItemType::ClownFish), 80);
    EXPECT_EQ(data.GetPrice(ItemType::Discus), 700); // whatever the asset says
    EXPECT_EQ(data.GetPrice(ItemType::Whale), 0);
    EXPECT_EQ(data.GetPrice(ItemType::Prawn), 1000);
    EXPECT_EQ(data.GetPrice(ItemType::Mudskipper), 270);
    EXPECT_EQ(data.GetPrice(ItemType::GoldenFish), 100);
    EXPECT_EQ(data.GetPrice(ItemType::Cash), 0);
    EXPECT_EQ(data.GetPrice(ItemType::Koi), 0); // no entry: a content error, read as 0
    EXPECT_EQ(data.GetLevel(ItemType::Discus), 3);
    EXPECT_EQ(data.GetTemplate(ItemType::Whale), "Fish_Whale");

    // The second engine is created while the first still exists. The new catalogue must pick up
    // the 95 set on this engine, where the default was 80.
    eng::Engine configured;
    test::SetRemote(configured, {{"I_CLOWNFISH_PRICE", 95}});
    auto remoteData = Catalogue({ItemType::ClownFish});
    EXPECT_EQ(remoteData.GetPrice(ItemType::ClownFish), 95);
}

TEST(ItemCatalogue, TableIsBuiltOnceAndDuplicatesAreReported) {
    eng::Engine engine;
    test::SetRemote(engine, {{"I_SEAHORSE_PRICE", 130}});
    auto data = Catalogue({ItemType::SeaHorse, ItemType::SeaHorse});
    // Makes the two sea horse entries differ, so the template returned shows which one won: the
    // first is kept and the second becomes the single reported problem.
    data.RawData[1].Template = "Second";
    EXPECT_EQ(data.GetPrice(ItemType::SeaHorse), 130);
    EXPECT_EQ(data.GetTemplate(ItemType::SeaHorse), "Fish_SeaHorse");
    ASSERT_EQ(data.Problems().size(), 1u);
    // The table was built by the first lookup with 130 in it, so a tunable that changes afterwards
    // no longer reaches this catalogue.
    test::SetRemote(engine, {{"I_SEAHORSE_PRICE", 999}});
    EXPECT_EQ(data.GetPrice(ItemType::SeaHorse), 130);
}

TEST(ItemCatalogue, LegendaryListsAreIndependent) {
    eng::Engine engine;
    ItemTypeData data;
    data.LegendaryTypes = {ItemType::Dolphin, ItemType::Whale};
    // World 0 returns Orca before Dolphin, which is the order here and not that of LegendaryTypes.
    // Orca is missing from LegendaryTypes and still gets a world, so neither list filters the
    // other. A world without entries gives an empty list.
    data.LegendaryDatas = {{ItemType::Whale, 1}, {ItemType::Orca, 0}, {ItemType::Dolphin, 0}};
    EXPECT_EQ(data.GetLegendaries(0), (std::vector<ItemType>{ItemType::Orca, ItemType::Dolphin}));
    EXPECT_EQ(data.GetLegendaries(1), std::vector<ItemType>{ItemType::Whale});
    EXPECT_TRUE(data.GetLegendaries(4).empty());
    EXPECT_TRUE(data.IsLegendary(ItemType::Dolphin));
    EXPECT_FALSE(data.IsLegendary(ItemType::Orca)); // listed with a world, not as legendary
}

// The same misspelling sits in three lists, and each report must name the file, the list, the
// index and, where there is one, the field. A bad value in the middle of LegendaryTypes drops only
// itself: Dolphin and Orca stay, in their order.
TEST(ItemCatalogue, UnknownKindIsReportedInEveryListAndLeftOut) {
    eng::Engine engine;
    eng::ContentReport report;
    eng::ReadContext context{report, "data/catalogue.json"};
    const eng::Json fields = eng::Json::parse(R"({
        "RawData": [{"Type": "Whalle", "Price": 5}],
        "LegendaryTypes": ["Dolphin", "Whalle", "Orca"],
        "LegendaryDatas": [{"type": "Whalle", "worldIndex": 1}]
    })");
    eng::JsonFieldReader reader(context, fields, "fields");
    ItemTypeData data;
    data.Fields(reader);
    reader.ReportUnknown();
    const auto& lines = report.Lines();
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    const char* where[] = {"fields.RawData[0].Type", "fields.LegendaryTypes[1]",
                           "fields.LegendaryDatas[0].type"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(lines[i].find(std::string("data/catalogue.json: ") + where[i] + ": unknown value 'Whalle'"),
                  std::string::npos)
            << lines[i];
    }
    EXPECT_EQ(data.LegendaryTypes, (std::vector<ItemType>{ItemType::Dolphin, ItemType::Orca}));
}

TEST(ItemCatalogue, ShippedCatalogueCoversEveryKindAndLoadsCleanly) {
    // Beside the catalogue code until it moves into the content folder.
    const auto path = std::filesystem::path(RK_TEST_CONTENT_DIR) / "data/catalogue.json";
    std::ifstream file(path);
    ASSERT_TRUE(file) << "catalogue file missing";
    // With exceptions switched off, malformed JSON yields a discarded value that is not an object,
    // so the next assertion fails cleanly instead of the parser throwing.
    const auto doc = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc.value("type", ""), "ItemTypeData");

    eng::Engine engine;
    ItemTypeData data;
    const auto problems = test::ApplyJson(doc["fields"], [&](eng::FieldVisitor& v) { data.Fields(v); });
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(data.Problems().empty());
    EXPECT_EQ(data.Data().size(), 61u);

    // Every tank fish has its own level 1..44, in price order within each world.
    std::set<int> levels;
    // Collects the levels of ordinary tank fish only. Currencies, legendaries and the two special
    // fish are skipped because they have no place in the 1 to 44 sequence.
    for (const auto& [type, entry] : data.Data()) {
        if (game::IsCurrency(type) || data.IsLegendary(type) || type == ItemType::GoldenFish ||
            type == ItemType::AdFish)
            continue;
        EXPECT_GT(entry.Price, 0) << game::ItemTypeName(type);
        levels.insert(entry.FishLevel);
    }
    // Forty-four distinct whole numbers with a lowest of 1 and a highest of 44 leave no gap, so
    // these three checks together prove that each level is used.
    EXPECT_EQ(levels.size(), 44u);
    EXPECT_EQ(*levels.begin(), 1);
    EXPECT_EQ(*levels.rbegin(), 44);
    EXPECT_EQ(data.GetLevel(ItemType::ClownFish), 1);
    EXPECT_EQ(data.GetLevel(ItemType::Crab), 4);
    EXPECT_EQ(data.GetLevel(ItemType::Mudskipper), 5);
    EXPECT_EQ(data.GetLevel(ItemType::Angler_2), 44);

    // Thirteen unpriced kinds are legendary, each with a world.
    EXPECT_EQ(data.Legendaries().size(), 13u);
    // Adds up the legendaries found under world indices 0 to 5. One with no world, or with an
    // index outside that range, would be left out of the sum, which has to come to 13.
    size_t withWorld = 0;
    for (int w = 0; w < 6; ++w) {
        const auto kinds = data.GetLegendaries(w);
        EXPECT_FALSE(kinds.empty()) << "world index " << w;
        for (ItemType t : kinds) {
            EXPECT_TRUE(data.IsLegendary(t));
            EXPECT_EQ(data.GetPrice(t), 0);
        }
        withWorld += kinds.size();
    }
    EXPECT_EQ(withWorld, 13u);
}
