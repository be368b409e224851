// The edge of the large cards that hold the page (normal and focus layouts): a hairline ring and a
// 1 px drop, both without blur. A blurred shadow is recomputed over the whole card whenever anything
// inside it repaints, which holds each frame for about 100 ms where the web view paints in software.
export const CARD_EDGE = "shadow-[0_1px_0_0_rgb(0_0_0/0.06),0_0_0_1px_rgb(0_0_0/0.05)]";
