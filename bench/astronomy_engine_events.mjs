// The peer the event search is measured against: Astronomy Engine's own
// searches for the events `sez-report events` finds, one part at a time.
//
//     node astronomy_engine_events.mjs MODULES PART FROM TO
//
// MODULES is the folder whose node_modules holds astronomy-engine; PART is
// ingress (the Sun's), quarter (the four phases of the Moon) or eclipse
// (solar and lunar); FROM and TO are ISO 8601 moments in UT, the span half
// open as sez-report's. Prints "events N".
import { createRequire } from "node:module";
import { join } from "node:path";

const [modules, part, fromText, toText] = process.argv.slice(2);
if (!modules || !part || !fromText || !toText) {
    console.error("usage: node astronomy_engine_events.mjs MODULES PART FROM TO");
    process.exit(2);
}
const Astronomy = createRequire(join(modules, "package.json"))("astronomy-engine");
const from = Astronomy.MakeTime(new Date(fromText));
const to = Astronomy.MakeTime(new Date(toText));

// Each sign's first degree in turn, each search from the last ingress.
function sunIngresses() {
    let count = 0;
    let sign = Math.floor(Astronomy.SunPosition(from).elon / 30);
    for (let start = from; ;) {
        sign = (sign + 1) % 12;
        const ingress = Astronomy.SearchSunLongitude(30 * sign, start, 400);
        if (ingress === null) throw new Error(`no ingress into ${30 * sign} deg after ${start}`);
        if (ingress.ut >= to.ut) return count;
        ++count;
        start = ingress;
    }
}

function moonQuarters() {
    let count = 0;
    for (let q = Astronomy.SearchMoonQuarter(from); q.time.ut < to.ut; q = Astronomy.NextMoonQuarter(q)) ++count;
    return count;
}

function eclipses() {
    let count = 0;
    for (let e = Astronomy.SearchLunarEclipse(from); e.peak.ut < to.ut; e = Astronomy.NextLunarEclipse(e.peak)) ++count;
    for (let e = Astronomy.SearchGlobalSolarEclipse(from); e.peak.ut < to.ut;
         e = Astronomy.NextGlobalSolarEclipse(e.peak))
        ++count;
    return count;
}

const parts = { ingress: sunIngresses, quarter: moonQuarters, eclipse: eclipses };
if (!(part in parts)) {
    console.error(`astronomy_engine_events: unknown part '${part}'; expected ${Object.keys(parts).join(", ")}`);
    process.exit(2);
}
console.log(`events ${parts[part]()}`);
