#include "ServerStreamLines.h"

std::string LostStreamLine(const std::string& loss, const char* servers)
{
    return loss + ", the game goes on silently until it is back: start it again if it does not come back by itself (" +
           servers + ")";
}

std::string UnansweredServerLine(int timeoutMs, const char* servers)
{
    return "the sound server did not answer within " + std::to_string(timeoutMs / 1000) +
           " s, the game goes on silently until it does: if it was stopped, continue it (kill -CONT), else restart "
           "it (" +
           servers + ")";
}
