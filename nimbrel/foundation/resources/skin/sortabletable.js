// Sorting of the folder listing: a click on a column heading sorts by that
// column, a second click reverses the order. Folders always stay above
// files.
(function () {
  "use strict";

  var table = document.getElementById("listing");
  if (!table || !table.tBodies.length) return;
  var skin = document.body.getAttribute("data-skin") || ".default";
  var picture = function (name) {
    return "/" + encodeURIComponent(skin) + "/" + name + "?action=SkinFile";
  };
  var collator = typeof Intl !== "undefined" && Intl.Collator
    ? new Intl.Collator(undefined, { numeric: true, sensitivity: "base" })
    : { compare: function (a, b) { return a < b ? -1 : a > b ? 1 : 0; } };

  // "2009-04-18 PM 01:07" -> a number that orders like the time.
  function dateValue(text) {
    var m = /(\d+)-(\d+)-(\d+)\s+(AM|PM)\s+(\d+):(\d+)/.exec(text || "");
    if (!m) return 0;
    var hour = parseInt(m[5], 10) % 12 + (m[4] === "PM" ? 12 : 0);
    return ((parseInt(m[1], 10) * 100 + parseInt(m[2], 10)) * 100 + parseInt(m[3], 10)) * 10000 +
      hour * 100 + parseInt(m[6], 10);
  }

  function sizeValue(text) {
    var digits = (text || "").replace(/[^0-9]/g, "");
    return digits ? parseFloat(digits) : -1;
  }

  var keys = {
    name: function (row) { return row.getAttribute("data-name") || ""; },
    date: function (row) { return dateValue(row.getAttribute("data-date")); },
    size: function (row) { return sizeValue(row.getAttribute("data-size")); }
  };

  var current = null;
  var ascending = true;

  function sortBy(column) {
    ascending = current === column ? !ascending : true;
    current = column;
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    var key = keys[column];
    rows.sort(function (a, b) {
      var folderA = a.classList.contains("folder") ? 0 : 1;
      var folderB = b.classList.contains("folder") ? 0 : 1;
      if (folderA !== folderB) return folderA - folderB;
      var x = key(a);
      var y = key(b);
      var order = typeof x === "number" ? x - y : collator.compare(x, y);
      if (order === 0) order = collator.compare(keys.name(a), keys.name(b));
      return ascending ? order : -order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
    Array.prototype.forEach.call(table.tHead.querySelectorAll("th[data-sort]"), function (th) {
      var img = th.querySelector("img");
      var active = th.getAttribute("data-sort") === column;
      th.setAttribute("aria-sort", active ? (ascending ? "ascending" : "descending") : "none");
      if (img) img.src = picture(active ? (ascending ? "upsimple.png" : "downsimple.png") : "blank.png");
    });
  }

  Array.prototype.forEach.call(table.tHead.querySelectorAll("th[data-sort] button"), function (button) {
    button.addEventListener("click", function () {
      sortBy(button.parentNode.getAttribute("data-sort"));
    });
  });
})();
