#pragma once
// The record of one stage-code line, kept on objects the editor shows.
#include <string>
#include <vector>

#include "engine/object.h"

namespace swapshot {

class TargetStatus : public engine::Component {
public:
    std::vector<int> abilityID;
    int objectID = 0;
    int groupID = 0;
    std::string objecttemplate;  // the catalogue entry's template name

    static constexpr const char* kTypeName = "TargetStatus";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    bool IsBehaviour() const override { return false; }
};

}  // namespace swapshot
