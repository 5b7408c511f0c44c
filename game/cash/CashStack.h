// The pile of cash notes beside the cashier. Notes fly onto a 3D grid of cells, row by row and
// layer by layer; a full pile keeps counting as overflow. Walking onto it collects the whole pile,
// top note first, faster when it is big, each note paying its value times the cash multiplier.
// The pile's value is saved per world, money still flying onto it included, and rebuilt as notes
// at the next start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/cash/Cash.h"

namespace game {

class CashStack : public eng::Component {
public:
    static constexpr const char* CashKey = "SavedCash";
    static constexpr int HapticMs = 30;
    static constexpr float PopupDelay = 0.5f;
    static constexpr int FastPileCount = 300;

    std::vector<int32_t> CellsCount{4, 10, 5}; // along x, up, along -z
    glm::vec3 Size{0.5f, 0.1f, 0.3f};
    float DepleteRate = 0.05f;
    std::string NoteTemplate = "cash_note"; // notes of payers and of the rebuild
    int32_t NoteValue = 10;                 // the value a rebuilt note carries

    int32_t CashAmount = 0;     // shown notes plus overflow
    int32_t StoredAmount = 0;   // overflow
    int32_t IncomingAmount = 0; // paid to this pile, still flying onto it
    int32_t promptcashAmount = 0;
    int32_t PosIndex = 0;
    int32_t MaxCount = 0;
    eng::Event<int32_t> OnPrompt; // the pop-up's total, each time it changes

    // A cell's position relative to the pile (index i).
    glm::vec3 CellOffset(int32_t i) const;
    glm::vec3 CenterPoint() const;
    // Reserves the next cell for a note about to fly here.
    glm::vec3 GetPos();
    // Money promised to the pile before its notes fly: counted in every save until they land.
    void AddIncoming(int32_t amount);
    virtual void AddCash(Cash& note);
    virtual void FullDeplete() {}
    void Deplete();
    bool IsDepleting() const { return IsRoutineRunning(CurrentDeplete); }
    size_t ShownCount() const { return Cashes.size(); }
    int32_t SavedValue() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;

private:
    eng::Routine DepleteRoutine();
    void Save();
    void Rebuild(int32_t saved);
    void ShowPrompt();

    std::vector<eng::Ref<Cash>> Cashes;
    eng::RoutineHandle CurrentDeplete;
    bool promptShowing_ = false;
};

} // namespace game
