// The window tests of the sweep along x in AVX2, and the forms this processor can run.
#include "model/SweepWindows.h"

#include "model/Simd.h"

#if FREEPATH_AVX2_DISPATCH
#include <immintrin.h>
#endif

namespace {

#if FREEPATH_AVX2_DISPATCH
// Every mask is written and kept by advancing the count by whether it has a bit set: a mask
// with one (a few per cent of the places) is too rare and too irregular for a branch on it to
// be guessed, and eight places a test leave no other branch to mispredict.
class NearList {
 public:
  explicit NearList(std::vector<uint64_t>& near) : near_(near) {
    if (near_.empty()) near_.resize(kFirstSize);
    at_ = near_.data();
    end_ = at_ + near_.size();
  }
  void Add(std::size_t k, std::size_t first, unsigned mask) {
    *at_ = NearEntry(k, first, mask);
    at_ += mask != 0 ? 1 : 0;
    if (at_ == end_) Grow();  // the entry just kept took the last place
  }
  std::size_t Count() const { return static_cast<std::size_t>(at_ - near_.data()); }

 private:
  static constexpr std::size_t kFirstSize = 256;
  void Grow() {
    const std::size_t count = Count();
    near_.resize(2 * near_.size());
    at_ = near_.data() + count;
    end_ = near_.data() + near_.size();
  }
  std::vector<uint64_t>& near_;
  uint64_t* at_ = nullptr;
  uint64_t* end_ = nullptr;
};
#endif

std::vector<SweepForm> FormsOfThisMachine() {
#if !FREEPATH_SSE2
  return {SweepForm::kScalar};
#elif FREEPATH_AVX2_DISPATCH
  if (__builtin_cpu_supports("avx2")) return {SweepForm::kSse2, SweepForm::kAvx2};
  return {SweepForm::kSse2};
#else
  return {SweepForm::kSse2};
#endif
}

}  // namespace

const std::vector<SweepForm>& AvailableSweepForms() {
  static const std::vector<SweepForm> forms = FormsOfThisMachine();
  return forms;
}

#if FREEPATH_AVX2_DISPATCH
// A window's first eight places are always tested (a window holds some 3.5 places with the
// window's coupled radius at any N), the rest only while the x keys stay within reach; along
// the order x keys only rise, so x is tested on one side, and |dy| is the lanes' absolute value
// (keys lie within 0 .. 2^20, so no difference overflows). Written without helpers that take
// vectors, which GCC passes through the stack unless they are inlined.
__attribute__((target("avx2"))) std::size_t ListNearPlacesByAvx2(const int32_t* xs,
                                                                 const int32_t* ys, std::size_t n,
                                                                 int32_t keyReach,
                                                                 std::vector<uint64_t>& near) {
  NearList list(near);
  const __m256i reaches = _mm256_set1_epi32(keyReach);
  for (std::size_t k = 0; k < n; ++k) {
    const int32_t xk = xs[k];
    const __m256i cx = _mm256_set1_epi32(xk);
    const __m256i cy = _mm256_set1_epi32(ys[k]);
    std::size_t l = k + 1;
    do {
      const __m256i dx =
          _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + l)), cx);
      const __m256i dy = _mm256_abs_epi32(
          _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ys + l)), cy));
      const __m256i far =
          _mm256_or_si256(_mm256_cmpgt_epi32(dx, reaches), _mm256_cmpgt_epi32(dy, reaches));
      list.Add(k, l, static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(far))) ^ 255u);
      l += 8;
    } while (xs[l] - xk <= keyReach);  // the sentinels' keys end the window at the last place
  }
  return list.Count();
}
#else
std::size_t ListNearPlacesByAvx2(const int32_t* /*xs*/, const int32_t* /*ys*/, std::size_t /*n*/,
                                 int32_t /*keyReach*/, std::vector<uint64_t>& /*near*/) {
  // Never called: AvailableSweepForms() offers no AVX2 form in this build.
  std::abort();
}
#endif
