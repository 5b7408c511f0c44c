/*
 * Registers the customer components with the engine's registry, one call for each type.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/customers/Cashier.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerManager.h"
#include "game/customers/CustomerSpawner.h"
#include "game/customers/Customer_Buyer.h"
#include "game/customers/StandPoint.h"
#include "game/customers/WatchQueue.h"

namespace game {

void RegisterCustomers(eng::Registry& r) {
    r.Register<Customer>();
    r.Register<AnimEventManager>();
    r.Register<Cashier>();
    r.Register<Customer_Buyer>();
    r.Register<Customer_Watcher>();
    r.Register<WatchQueue>();
    r.Register<CustomerSpawner>();
    r.Register<CustomerManager>();
    // Registered as a base because PopulatePoints is pure virtual, so no object of this type can
    // exist; its circle and predefined subclasses are registered as concrete types.
    r.RegisterBase<CustomerStandPoint>();
    r.Register<CustomerStandPoint_Circle>();
    r.Register<CustomerStandPoint_Predefined>();
    r.Register<CustomerStandPoint_Watch>();
}

} // namespace game
