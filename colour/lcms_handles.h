// Little CMS profiles and transforms owned by the scope that opened them.
#pragma once

#include <lcms2.h>

#include <memory>
#include <type_traits>

struct LcmsProfileCloser {
    void operator()(void* h) const { cmsCloseProfile(h); }
};
struct LcmsTransformCloser {
    void operator()(void* h) const { cmsDeleteTransform(h); }
};
using LcmsProfileHandle = std::unique_ptr<std::remove_pointer_t<cmsHPROFILE>, LcmsProfileCloser>;
using LcmsTransformHandle =
    std::unique_ptr<std::remove_pointer_t<cmsHTRANSFORM>, LcmsTransformCloser>;
