#pragma once

namespace vezi {

// The player's four channels.  Every sound of the program has its channel, so
// a lesson item never cuts off answer feedback and a chart's model sound
// never cuts off the learner's take.
enum Channel : int {
    SettingsPreviewChannel = 0, // the settings dialog's sample of a voice or speed
    ModelChannel = 1,           // the charts' model sound; game and menu chimes
    EffectsChannel = 2,         // answer feedback, the learner's take, chart examples
    LessonChannel = 3,          // the lesson's items: words, sentences, texts
};

} // namespace vezi
