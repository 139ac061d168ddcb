#include "GlibWarningsMuted.h"

#include <glib.h>

namespace {

void Drop(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

GlibWarningsMuted::GlibWarningsMuted()
    : m_handler(g_log_set_handler(nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                                  Drop, nullptr))
{
}

GlibWarningsMuted::~GlibWarningsMuted()
{
    g_log_remove_handler(nullptr, m_handler);
}
