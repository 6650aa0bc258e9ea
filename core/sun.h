// Sidereal time and a simple model of the Sun: Greenwich sidereal time from
// a constant of the year and a constant rate, the Sun's ecliptic longitude
// from two straight lines through the equinoxes, and its zenith distance at
// a site. No refraction, parallax or solar semi-diameter enters.
#pragma once

#include "core/site.h"

namespace core {

// Obliquity of the ecliptic, 23.4523 degrees, the value the Sun model assumes.
constexpr double OBLIQUITY_RAD = 0.4093197551;

// Greenwich sidereal time in hours, [0, 24) for ordinary instants, by the
// method of P. Duffett-Smith, Practical Astronomy with your Calculator
// (3rd ed., 1988): R = 6.6460656 + 2400.051262 T + 0.00002581 T^2
// (Newcomb's mean Sun, T in Julian centuries from 1900 January 0.5) at
// 0 January of the year, B = 24 - R + 24 (year - 1900), and
// GST = 0.0657098 d - B + 1.002738 UT for the day number d in the year.
//   day, month, year  civil date of the instant (Day may carry a fraction)
//   ut_hours          Universal Time in decimal hours
double GSIDTIME(double day, int month, int year, double ut_hours);

// The Sun's ecliptic longitude in degrees, [0, 360), for a civil date; the
// fraction of Day, if any, moves it within the day.
double APPROXSUNLONG(double day, int month, int year);

// The Sun's zenith distance in degrees, [0, 180], at an instant and a site.
// The planner's form: the Sun's longitude is that of the date as passed.
double SUNZENITHDIST(double day, int month, int year, double ut_hours, const SITE& site);

// The same zenith distance from its two ingredients, for callers that form
// them differently (the Sun's longitude of a day carrying the fraction UT/24).
//   sunLongitude_deg  the Sun's ecliptic longitude, degrees
//   gst_hours         Greenwich sidereal time of the instant, hours
double SUNZENITHDISTFROM(double sunLongitude_deg, double gst_hours, const SITE& site);

// Local sidereal angle in degrees: 15 * GST + east longitude, wrapped once into [0, 360).
double LOCALSIDEREALANGLE(double gst_hours, const SITE& site);

// Twilight classes of the Sun's zenith distance (degrees).
enum class SKY { DAY, CIVIL, NAUTICAL, ASTRONOMICAL, NIGHT };

// DAY below 90, CIVIL from 90, NAUTICAL from 96, ASTRONOMICAL from 102, NIGHT from 108.
SKY TWILIGHTCLASS(double sunZenithDistance_deg);

}  // namespace core
