#pragma once

// Whether a JACK server may answer the game's client. jack2's libjack makes its metadata database
// (/dev/shm/jack_db-UID) as its first client opens, server or not, and opening is tried again
// every few seconds without one: so where jack2's server socket is not there, no client is opened.
// The socket is jack2's /dev/shm/jack_NAME_UID_0 (jack_NAME_0 with JACK_PROMISCUOUS_SERVER), NAME
// from JACK_DEFAULT_SERVER or "default". Other libjacks (PipeWire's) keep no such socket and
// write no database: for them the answer is always yes.
bool JackServerMayAnswer();
