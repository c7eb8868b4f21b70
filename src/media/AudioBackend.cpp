/*
 * Keeps the set of clients that want tick() and calls ticksNeeded() only when the set turns empty
 * or non-empty.
 */
#include "media/AudioBackend.h"

namespace vezi {

AudioBackend::AudioBackend(QObject *parent) : QObject(parent) {}

AudioBackend::~AudioBackend() = default;

void AudioBackend::requestTicks(const void *client, bool on)
{
    const bool before = ticksRequested();
    if (on)
        m_tickClients.insert(client);
    else
        m_tickClients.remove(client);
    if (before != ticksRequested())
        ticksNeeded(ticksRequested());
}

} // namespace vezi
