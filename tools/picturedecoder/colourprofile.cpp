#include "colourprofile.h"

#include <lcms2.h>

#include <cmath>
#include <string>

namespace {

// sRGB's red, green and blue as a profile's colorants state them (adapted
// to D50, as the toolkit compares them).
constexpr double sRgbStated[3][3] = {{0.4360217, 0.2224752, 0.0139281},
                                        {0.3851088, 0.7169067, 0.0970969},
                                        {0.1430964, 0.0606189, 0.7141124}};
// Half the toolkit's own allowance: a profile taken for sRGB here is sRGB
// to the toolkit as well; one nearly so goes to the toolkit's decoders.
constexpr double colorantAllowance = 1.0 / 4096;
constexpr double curveAllowance = 1.0 / 512;

ProfileColours judgedAnew(std::string_view bytes);

double sRgbCurve(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

bool sRgbColorants(cmsHPROFILE profile)
{
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (!xyz)
            return false;
        const double stated[3] = {xyz->X, xyz->Y, xyz->Z};
        for (int i = 0; i < 3; ++i)
            if (!(std::abs(stated[i] - sRgbStated[c][i]) < colorantAllowance))
                return false;
    }
    return true;
}

bool sRgbCurves(cmsHPROFILE profile)
{
    const cmsTagSignature tags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (cmsTagSignature tag : tags) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag));
        if (!curve)
            return false;
        for (int step = 0; step <= 32; ++step) {
            const double value = step / 32.0;
            if (!(std::abs(cmsEvalToneCurveFloat(curve, cmsFloat32Number(value)) - sRgbCurve(value))
                  < curveAllowance))
                return false;
        }
    }
    return true;
}

} // namespace

ProfileColours judgeProfile(std::string_view bytes)
{
    // Pictures of one source carry the same profile: the last one's verdict
    // is kept.
    static std::string lastProfile;
    static ProfileColours lastVerdict = ProfileColours::Other;
    if (!lastProfile.empty() && bytes == lastProfile)
        return lastVerdict;
    const ProfileColours verdict = judgedAnew(bytes);
    lastProfile.assign(bytes.data(), bytes.size());
    lastVerdict = verdict;
    return verdict;
}

namespace {

ProfileColours judgedAnew(std::string_view bytes)
{
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    if (!profile)
        return ProfileColours::Other;
    ProfileColours colours = ProfileColours::Other;
    if (cmsGetColorSpace(profile) == cmsSigRgbData && cmsIsMatrixShaper(profile) && sRgbColorants(profile))
        colours = sRgbCurves(profile) ? ProfileColours::SRgb : ProfileColours::SRgbPrimaries;
    cmsCloseProfile(profile);
    return colours;
}

} // namespace

void prepareProfiles()
{
    // Damaged profiles are answered, not told on standard error.
    cmsSetLogErrorHandler(nullptr);
    cmsHPROFILE made = cmsCreate_sRGBProfile();
    if (!made)
        return;
    // Judged once, as a picture's profile is.
    cmsUInt32Number length = 0;
    if (cmsSaveProfileToMem(made, nullptr, &length) && length > 0) {
        std::string bytes(length, '\0');
        if (cmsSaveProfileToMem(made, &bytes[0], &length))
            judgeProfile(bytes);
    }
    cmsCloseProfile(made);
}
