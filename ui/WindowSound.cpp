#include "ui/WindowSound.h"

namespace hopwick {

WindowSound::WindowSound(Session& session)
    : feature_([this](const SessionSound::Change& change) { output_.WithMixer(change); }),
      rendering_([this] { bank_.RenderAll(); }) {
    session.AddFeature(feature_);
}

WindowSound::~WindowSound() { rendering_.join(); }

}  // namespace hopwick
