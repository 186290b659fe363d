#pragma once
// Carries a stage code from the editor into trial play (on the object tagged "trialTag").
#include <string>

#include "engine/object.h"

namespace swapshot {

class TrialCode : public engine::Component {
public:
    /// The stage code under trial.
    std::string encodetext;

    static constexpr const char* kTypeName = "TrialCode";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
};

}  // namespace swapshot
