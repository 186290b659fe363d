#pragma once
// The editor's inspector on the right: the selected object's kind, position, group id and status values,
// each field named as the catalogue describes it.
namespace engine {
class GameObject;
}

namespace swapshot {

struct StageObjectData;

/// What the author asked of the inspector in this frame.
enum class InspectorAction { None, Commit, Delete };

/// Draws the inspector for `object` (null or an object without a stage-code record: "Nothing selected").
/// Edits change the object at once; Commit says an edit is finished and belongs in the history.
InspectorAction DrawInspectorPanel(engine::GameObject* object, const StageObjectData* catalogue, bool snap);

}  // namespace swapshot
