#include "stagecode/trial_code.h"

#include "engine/registry.h"

namespace swapshot {

void TrialCode::Register() {
    engine::Registry::Get().Register<TrialCode>(kTypeName).Field("encodetext", &TrialCode::encodetext);
}

}  // namespace swapshot
