// A sound as data: the file the desktop plays and its length, which headless runs use to know when
// a sound ends. The asset's name is its registry name.
#pragma once
#include <string>

#include "engine/content/Registry.h"

namespace eng {

class AudioClip : public Asset {
public:
    std::string file;    // relative to the content folder
    float length = 0.0f; // seconds at pitch 1

    float Length() const { return length > 0.0f ? length : 0.0f; }
    void Fields(FieldVisitor& v) override;
};

} // namespace eng
