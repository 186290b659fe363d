// Component registration: a base lends its fields whichever of the two is registered first, and a base that
// is never registered is named rather than lost in silence.
#include "engine/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace engine {
namespace {

// The registry is shared by the whole process, so these test types carry names of their own that
// no game component should use.
class LenderPart : public Component {
public:
    static constexpr const char* kTypeName = "RegistryTestLender";
    const char* TypeName() const override { return kTypeName; }
    float lent = 0;
};

// Inherits "lent" in C++, but the registry learns of that link only through Base<LenderPart>() in
// the registration.
class BorrowerPart : public LenderPart {
public:
    static constexpr const char* kTypeName = "RegistryTestBorrower";
    const char* TypeName() const override { return kTypeName; }
    float own = 0;
};

TEST(RegistryTest, ABaseRegisteredAfterItsDerivedTypeLendsItsFieldsAndUntilThenIsNamedAsMissing) {
    Registry& registry = Registry::Get();
    // The derived type goes first on purpose, so its base is still unknown here.
    registry.Register<BorrowerPart>(BorrowerPart::kTypeName).Base<LenderPart>().Field("own", &BorrowerPart::own);
    const std::string line =
        "component \"RegistryTestBorrower\" has the base \"RegistryTestLender\", which is not registered";
    auto missing = registry.MissingBases();
    // Looks for one line instead of comparing the whole list, since other types in the shared
    // registry may have entries of their own.
    EXPECT_NE(std::find(missing.begin(), missing.end(), line), missing.end());
    EXPECT_EQ(registry.Find(LenderPart::kTypeName), nullptr) << "a base only named is not a registered type";

    registry.Register<LenderPart>(LenderPart::kTypeName).Field("lent", &LenderPart::lent);
    missing = registry.MissingBases();
    EXPECT_EQ(std::find(missing.begin(), missing.end(), line), missing.end());
    const ComponentType* borrower = registry.Find(BorrowerPart::kTypeName);
    ASSERT_NE(borrower, nullptr);
    // "lent" was registered after the borrower, so the base link has to be resolved later than the
    // borrower's own registration.
    EXPECT_NE(borrower->FindField("lent"), nullptr);
    EXPECT_NE(borrower->FindField("own"), nullptr);
}

}  // namespace
}  // namespace engine
