// The TMS5220's coding tables as this machine uses them: energy, pitch
// period, the ten reflection-coefficient tables (fractions scaled by
// 100,000), the chirp that excites voiced frames, and the divisors of the
// eight interpolation steps.  Shared by the synthesizer and the LPC encoder.
#pragma once

#include <cstdint>

namespace vantor {

// The last energy value also marks the stop frame.  Stop frames are always
// recognised by this value, never by the code 15.
inline constexpr int32_t STOP_ENERGY = 7789;

inline constexpr int32_t energy_table[16] = {0,    52,   87,   123,  174,  246,  348,  491,
                                             694,  981,  1385, 1957, 2764, 3904, 5514, 7789};

// Pitch period in samples; code 0 means unvoiced.
inline constexpr int32_t pitch_table[64] = {
    0,  15, 16, 17, 18, 19, 20,  21,  22,  23,  24,  25,  26,  27,  28,  29,
    30, 31, 32, 33, 34, 35, 36,  37,  38,  39,  40,  41,  42,  44,  46,  48,
    50, 52, 53, 56, 58, 60, 62,  65,  68,  70,  72,  76,  78,  80,  84,  86,
    91, 94, 98, 101, 105, 109, 114, 118, 122, 127, 132, 137, 142, 148, 153, 159};

inline constexpr int32_t k1_table[32] = {
    -97850, -97270, -97070, -96680, -96290, -95900, -95310, -94140, -93360, -92580, -91600,
    -90620, -89650, -88280, -86910, -85350, -80420, -74058, -66019, -56116, -44296, -30706,
    -15735, -5,     15725,  30696,  44288,  56109,  66013,  74054,  80416,  85350};
inline constexpr int32_t k2_table[32] = {
    -64000, -58999, -53500, -47507, -41039, -34129, -26830, -19209, -11350, -3345, 4702,
    12690,  20515,  28087,  35325,  42163,  48553,  54464,  59878,  64796,  69227, 73190,
    76714,  79828,  82567,  84965,  87057,  88875,  90451,  91813,  92988,  98830};
inline constexpr int32_t k3_table[16] = {-86000, -75467, -64933, -54400, -43867, -33333,
                                         -22800, -12267, -1733,  8800,   19333,  29867,
                                         40400,  50933,  61467,  72000};
inline constexpr int32_t k4_table[16] = {-64000, -53145, -42289, -31434, -20579, -9723,
                                         1132,   11987,  22843,  33698,  44553,  55409,
                                         66264,  77119,  87975,  98830};
inline constexpr int32_t k5_table[16] = {-64000, -54933, -45867, -36800, -27733, -18667,
                                         -9600,  -533,   8533,   17600,  26667,  35733,
                                         44800,  53867,  62933,  72000};
inline constexpr int32_t k6_table[16] = {-50000, -41333, -32667, -24000, -15333, -6667,
                                         2000,   10667,  19333,  28000,  36667,  45333,
                                         54000,  62667,  71333,  80000};
inline constexpr int32_t k7_table[16] = {-60000, -50667, -41333, -32000, -22667, -13333,
                                         -4000,  5333,   14667,  24000,  33333,  42667,
                                         52000,  61333,  70667,  80000};
inline constexpr int32_t k8_table[8] = {-50000, -31429, -12857, 5714, 24286, 42857, 61429, 80000};
inline constexpr int32_t k9_table[8] = {-50000, -34286, -18571, -2857, 12857, 28571, 44286, 60000};
inline constexpr int32_t k10_table[8] = {-40000, -25714, -11429, 2857, 17143, 31429, 45714, 60000};

// k1 to k10 by index 0 to 9, with the width of each one's code in a frame.
inline constexpr const int32_t* k_tables[10] = {k1_table, k2_table, k3_table, k4_table,
                                                k5_table, k6_table, k7_table, k8_table,
                                                k9_table, k10_table};
inline constexpr int32_t k_code_bits[10] = {5, 5, 4, 4, 4, 4, 4, 3, 3, 3};

// Voiced excitation by excitation_position; positions above 40 give 0.
inline constexpr int32_t CHIRP_LENGTH = 41;
inline constexpr int8_t chirp[CHIRP_LENGTH] = {
    0,   42,  -44, 50, -78, 18, 37, 20,  2,   -31, -59, 2,   95, 90,
    5,   15,  38,  -4, -91, -91, -42, -35, -36, -4, 37,  43,  34, 33,
    15,  -1,  -8,  -18, -19, -17, -9, -10, -6, 0,  3,   2,   1};

// Each 200-sample buffer moves toward the new frame in 8 steps of 25
// samples, closing 1/8, 1/8, 1/8, 1/4, 1/4, 1/2, 1/2 and finally all of the
// remaining distance.
inline constexpr int32_t INTERPOLATION_STEPS = 8;
inline constexpr int32_t SAMPLES_PER_STEP = 25;
inline constexpr int8_t interpolation_divisors[INTERPOLATION_STEPS] = {8, 8, 8, 4, 4, 2, 2, 1};

}  // namespace vantor
