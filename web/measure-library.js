// Text metrics for the WebAssembly canvas: the page measures its texts with canvas text in
// Tahoma, or the closest face the browser has. Linked into freepath.js by scripts/build-web.
// Setting a context's font parses it, so metrics are kept per font and text once measured.
mergeInto(LibraryManager.library, {
  $fpMetrics__postset: 'fpMetrics = { context: null, fonts: new Map(), advances: new Map() };',
  $fpMetrics: null,
  $fpFontMetrics__deps: ['$fpMetrics'],
  $fpFontMetrics: function (pixelHeight, bold) {
    const key = (bold ? 'bold ' : '') + pixelHeight + 'px Tahoma, "DejaVu Sans", Verdana, sans-serif';
    let entry = fpMetrics.fonts.get(key);
    if (!entry) {
      if (!fpMetrics.context) {
        fpMetrics.context = typeof OffscreenCanvas !== 'undefined'
          ? new OffscreenCanvas(1, 1).getContext('2d')
          : document.createElement('canvas').getContext('2d');
      }
      fpMetrics.context.font = key;
      const m = fpMetrics.context.measureText('0');
      entry = {
        key,
        ascent: Math.round(m.fontBoundingBoxAscent),
        height: Math.round(m.fontBoundingBoxAscent) + Math.round(m.fontBoundingBoxDescent),
      };
      fpMetrics.fonts.set(key, entry);
    }
    return entry;
  },
  fp_page_text_advance__deps: ['$fpFontMetrics', '$fpMetrics'],
  fp_page_text_advance: function (text, length, pixelHeight, bold) {
    const font = fpFontMetrics(pixelHeight, bold);
    const s = UTF8ToString(text, length);
    const key = font.key + '\n' + s;
    let advance = fpMetrics.advances.get(key);
    if (advance === undefined) {
      fpMetrics.context.font = font.key;
      advance = Math.round(fpMetrics.context.measureText(s).width);
      // Labels are numbers and a few words: a bound keeps a long session's map small.
      if (fpMetrics.advances.size > 4096) fpMetrics.advances.clear();
      fpMetrics.advances.set(key, advance);
    }
    return advance;
  },
  fp_page_text_ascent__deps: ['$fpFontMetrics'],
  fp_page_text_ascent: function (pixelHeight, bold) {
    return fpFontMetrics(pixelHeight, bold).ascent;
  },
  fp_page_text_height__deps: ['$fpFontMetrics'],
  fp_page_text_height: function (pixelHeight, bold) {
    return fpFontMetrics(pixelHeight, bold).height;
  },
});
