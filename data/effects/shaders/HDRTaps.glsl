// Tap offsets (texels) and weights of the HDR blurs; each set sums to 1.

// Seven taps at 0, +-1, +-2, +-3: the centre weight, then one per side.
const float kGauss7Weights[4] = float[4](0.3, 0.175, 0.1, 0.075);

// Nine linear taps: the centre, then four pairs between texels.
const float kGauss9Centre = 0.163029656;
const float kGauss9Offsets[4] = float[4](1.5, 3.5, 5.5, 7.5);
const float kGauss9Weights[4] = float[4](0.152222767, 0.123913497, 0.0879394189, 0.0544094816);

// The depth-aware blur: four taps around a centre of their own weight.
const float kDofBlurCentre = 0.402619958;
const float kDofBlurOffsets[4] = float[4](-3.5, -1.5, 1.5, 3.5);
const float kDofBlurWeights[4] = float[4](0.054488685, 0.244201347, 0.244201347, 0.054488685);
