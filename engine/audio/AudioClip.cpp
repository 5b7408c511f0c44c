/*
 * Reads a sound's file and length from content by field name.
 */
#include "engine/audio/AudioClip.h"

namespace eng {

void AudioClip::Fields(FieldVisitor& v) {
    v.Value("File", file);
    v.Value("Length", length);
}

} // namespace eng
