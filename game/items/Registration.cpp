#include "game/items/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/core/ContactCalls.h"
#include "game/items/BackPack.h"
#include "game/items/Carrier.h"
#include "game/items/CarrierPack.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"

namespace game {

void RegisterItems(eng::Engine& engine) {
    using eng::CallArg;
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<Item>("Item");
    r.Register<CarrierPack_Bag>("CarrierPack_Bag");
    r.Register<CarrierPack_Ship>("CarrierPack_Ship");
    r.Register<CarrierPack_tong>("CarrierPack_tong");
    r.Register<BackPack>("BackPack");
    r.Register<Inventory>("Inventory");
    r.Register<InventorySpace>("InventorySpace");
    r.Register<InventoryPopup>("InventoryPopup");
    r.RegisterOp<BackPack>("Collect", [](BackPack& c, const CallArg&) { c.Collect(); });
    r.RegisterOp<BackPack>("Upgrade", [](BackPack& c, const CallArg&) { c.Upgrade(); });
    r.RegisterOp<BackPack>("PlayPS", [](BackPack& c, const CallArg&) { c.PlayPS(); });
    r.RegisterOp<BackPack>("Dekinematic", [](BackPack& c, const CallArg&) { c.Dekinematic(); });
    r.RegisterOp<Carrier>("ClearCatches", [](Carrier& c, const CallArg&) { c.ClearCatches(); });
    r.RegisterOp<Item>("Deactive", [](Item& c, const CallArg&) { c.Deactive(); });

    // The fishing-range zone of a carrier forwards its trigger enter and exit here.
    auto& contacts = engine.State<ContactOps>();
    contacts.RegisterOp<Carrier>("OnFishTriggerEnter", [](Carrier& c, const Contact& contact) {
        c.OnFishTriggerEnter(contact.other);
    });
    contacts.RegisterOp<Carrier>(
        "OnFishTriggerExit", [](Carrier& c, const Contact& contact) { c.OnFishTriggerExit(contact.other); });
}

} // namespace game
