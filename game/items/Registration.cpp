/*
 * Makes the carriers, packs, items and inventory components known to the engine's registry, and
 * binds operation names to small lambdas that call the matching method. The plain operations
 * ignore their call argument, while the two contact operations pass on the other side of the
 * contact.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/items/BackPack.h"
#include "game/items/Carrier.h"
#include "game/items/CarrierPack.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"

namespace game {

void RegisterItems(eng::Registry& r) {
    using eng::CallArg;
    r.RegisterBase<Carrier>();
    r.RegisterBase<CarrierPack>();
    r.Register<Item>();
    r.Register<CarrierPack_Bag>();
    r.Register<CarrierPack_Ship>();
    r.Register<CarrierPack_tong>();
    r.Register<BackPack>();
    r.Register<Inventory>();
    r.Register<InventorySpace>();
    r.Register<InventoryPopup>();
    // The strings are the keys of the operations. A method can be renamed freely, but a changed
    // key no longer matches callers that use the old one.
    r.RegisterOp<BackPack>("Collect", [](BackPack& c, const CallArg&) { c.Collect(); });
    r.RegisterOp<BackPack>("Upgrade", [](BackPack& c, const CallArg&) { c.Upgrade(); });
    r.RegisterOp<BackPack>("PlayPS", [](BackPack& c, const CallArg&) { c.PlayPS(); });
    r.RegisterOp<BackPack>("Dekinematic", [](BackPack& c, const CallArg&) { c.Dekinematic(); });
    r.RegisterOp<Carrier>("ClearCatches", [](Carrier& c, const CallArg&) { c.ClearCatches(); });
    // Deactive is virtual, so a subclass's override is what runs here.
    r.RegisterOp<Item>("Deactive", [](Item& c, const CallArg&) { c.Deactive(); });

    // The fishing-range zone of a carrier forwards its trigger enter and exit here.
    r.RegisterContactOp<Carrier>("OnFishTriggerEnter", [](Carrier& c, const eng::ContactArg& contact) {
        c.OnFishTriggerEnter(contact.other);
    });
    r.RegisterContactOp<Carrier>("OnFishTriggerExit", [](Carrier& c, const eng::ContactArg& contact) {
        c.OnFishTriggerExit(contact.other);
    });
}

} // namespace game
