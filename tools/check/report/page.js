(function () {
  'use strict';
  var rows = {}, asked = {}, readout = document.getElementById('readout'), last = null;
  function hex(n) { return (n < 16 ? '0' : '') + n.toString(16).toUpperCase(); }
  // A picture's script hands over the PNG file's bytes: decoded from a data: URL, which a page
  // opened from disk may read back from a canvas, as it may not its own files.
  window.stretchbltPixels = function (file, png) {
    var image = new Image();
    image.onload = function () {
      var canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      var context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      rows[file] = context.getImageData(0, 0, canvas.width, canvas.height).data;
      if (last && last.img.getAttribute('src') === file) show(last.img, last.x, last.y);
    };
    image.src = 'data:image/png;base64,' + png;
  };
  function load(img) {
    var file = img.hasAttribute('data-read') && img.getAttribute('src') + '.js';
    if (!file || asked[file]) return;
    asked[file] = true;
    var script = document.createElement('script');
    script.src = file;
    document.head.appendChild(script);
  }
  function show(img, x, y) {
    var w = img.naturalWidth, h = img.naturalHeight;
    x = Math.max(0, Math.min(w - 1, x));
    y = Math.max(0, Math.min(h - 1, y));
    last = { img: img, x: x, y: y };
    var text = img.alt + ': x ' + x + ', y ' + y;
    var bytes = rows[img.getAttribute('src')];
    if (bytes) {
      var i = (y * w + x) * 4, r = bytes[i], g = bytes[i + 1], b = bytes[i + 2];
      text += ': #' + hex(r) + hex(g) + hex(b) + ' (R ' + r + ', G ' + g + ', B ' + b + ')';
    }
    readout.textContent = text;
    readout.hidden = false;
  }
  function picked(target) {
    return target && target.classList && target.classList.contains('pick') ? target : null;
  }
  document.addEventListener('mousemove', function (event) {
    var img = picked(event.target);
    if (!img) return;
    var box = img.getBoundingClientRect();
    load(img);
    show(img, Math.floor((event.clientX - box.left - img.clientLeft) * img.naturalWidth / img.clientWidth),
         Math.floor((event.clientY - box.top - img.clientTop) * img.naturalHeight / img.clientHeight));
  });
  // A plot of index maps reads the destination and source index under the pointer.
  function plotPoint(svg, event) {
    var box = svg.getBoundingClientRect(), view = svg.viewBox.baseVal;
    var area = svg.dataset.area.split(' ').map(Number);
    var dest = svg.dataset.dest.split(' ').map(Number), source = svg.dataset.source.split(' ').map(Number);
    var x = (event.clientX - box.left) * view.width / box.width;
    var y = (event.clientY - box.top) * view.height / box.height;
    if (x < area[0] || x >= area[2] || y < area[1] || y >= area[3]) return null;
    var a = svg.dataset.axis;
    return svg.dataset.about + ', ' + (a === 'x' ? 'columns' : 'rows') + ': destination ' + a + ' ' +
      (dest[0] + Math.floor((x - area[0]) * (dest[1] + 1 - dest[0]) / (area[2] - area[0]))) +
      ', source ' + a + ' ' +
      (source[0] + Math.floor((area[3] - y) * (source[1] + 1 - source[0]) / (area[3] - area[1])));
  }
  document.addEventListener('mousemove', function (event) {
    var svg = event.target.closest && event.target.closest('svg.mapplot');
    var text = svg && plotPoint(svg, event);
    if (!text) return;
    readout.textContent = text;
    readout.hidden = false;
  });
  document.addEventListener('focusin', function (event) {
    var img = picked(event.target);
    if (!img) return;
    load(img);
    show(img, last && last.img === img ? last.x : 0, last && last.img === img ? last.y : 0);
  });
  // A close-up's "both" flips between the expected and the actual picture while clicked on.
  function flip(both) {
    if (both.flipping) {
      clearInterval(both.flipping);
      both.flipping = null;
      both.classList.remove('flip', 'second');
      return;
    }
    both.classList.add('flip');
    both.flipping = setInterval(function () { both.classList.toggle('second'); }, 600);
  }
  [].forEach.call(document.querySelectorAll('.both'), function (both) {
    both.tabIndex = 0;
    both.setAttribute('role', 'button');
    both.setAttribute('aria-label', 'flip between expected and actual');
    both.previousElementSibling.textContent += ' (click: flip)';
  });
  document.addEventListener('click', function (event) {
    var both = event.target.closest && event.target.closest('.both');
    if (both) flip(both);
  });
  // A link to a folded copy opens it.
  function openTarget() {
    var target = location.hash && document.getElementById(location.hash.slice(1));
    if (target && target.tagName === 'DETAILS') target.open = true;
  }
  window.addEventListener('hashchange', openTarget);
  openTarget();
  var steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  document.addEventListener('keydown', function (event) {
    var active = document.activeElement;
    if (active && active.classList.contains('both') && (event.key === 'Enter' || event.key === ' ')) {
      flip(active);
      event.preventDefault();
      return;
    }
    var img = picked(active), step = steps[event.key];
    if (!img || !step || !last || last.img !== img) return;
    var by = event.shiftKey ? 10 : 1;
    show(img, last.x + step[0] * by, last.y + step[1] * by);
    event.preventDefault();
  });
})();
