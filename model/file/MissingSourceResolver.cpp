/*
 * Keeps one process-wide resolver pointer and falls back to a resolver whose answers are
 * default-constructed, so their result is kSkip and their path and directory empty. Installing
 * swaps the pointer and hands back the old one.
 */
#include "model/file/MissingSourceResolver.h"

namespace {

class CSkippingResolver : public IMissingSourceResolver
{
public:
    MissingSourceAnswer BrowseForMissingSource(const QString&, const QString&) override { return {}; }
    MissingSourceAnswer ChooseMissingSourceCandidate(const QString&, const QString&, const QStringList&) override
    {
        return {};
    }
};

CSkippingResolver g_skippingResolver;
IMissingSourceResolver* g_resolver = nullptr;

} // namespace

IMissingSourceResolver& MissingSourceResolver()
{
    return g_resolver ? *g_resolver : g_skippingResolver;
}

IMissingSourceResolver* InstallMissingSourceResolver(IMissingSourceResolver* resolver)
{
    IMissingSourceResolver* previous = g_resolver;
    g_resolver = resolver;
    return previous;
}
