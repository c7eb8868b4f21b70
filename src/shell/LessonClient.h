#pragma once

#include "data/LessonMenu.h"

#include <optional>

namespace vezi {

// A module frame that learns a lesson chosen from the word or the sentence
// menu.  The lesson menus ask the active frame through this interface; a
// frame that does not implement it (or gives no slot for a kind) only sees
// the selection recorded and the book opened.
class LessonClient
{
public:
    struct Slot
    {
        QString section; // settings section of the module
        QString prefix;  // "", "c" or "j" before the six lesson keys
    };

    virtual ~LessonClient() = default;

    virtual std::optional<Slot> lessonSlot(ItemKind kind) const = 0;
    // The names the module holds now (check marks of the menu).
    virtual LessonNames currentLesson(ItemKind kind) const = 0;
    // Takes the chosen names and shows the lesson name (and resets a gauge).
    virtual void showChosenLesson(ItemKind kind, const LessonChoice &choice) = 0;
    // Stops what the module is playing before the new lesson loads.
    virtual void stopForLessonChange(ItemKind kind) = 0;
    // Starts loading the lesson (the module's one-shot load timer).
    virtual void loadChosenLesson(ItemKind kind) = 0;
};

} // namespace vezi
