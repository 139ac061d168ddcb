#pragma once

#include <string>

// What the worker says when a sound server's stream goes away or its server does not answer;
// `servers` names what may stand behind the stream ("PipeWire", "PulseAudio or PipeWire").
std::string LostStreamLine(const std::string& loss, const char* servers);
std::string UnansweredServerLine(int timeoutMs, const char* servers);
