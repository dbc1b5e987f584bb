/*
 * Finds bones and movements by name with a linear scan; the first match wins and -1 means none.
 */
#include "engine/armature/ArmatureData.h"

namespace engine::armature {

int ArmatureData::boneIndex(const std::string& boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int ArmatureData::movementIndex(const std::string& movementName) const {
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movementName) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the movements vector, so it is valid only while this data lives and that
// vector is unchanged.
const MovementData* ArmatureData::movement(const std::string& movementName) const {
    int i = movementIndex(movementName);
    return i < 0 ? nullptr : &movements[static_cast<size_t>(i)];
}

}  // namespace engine::armature
