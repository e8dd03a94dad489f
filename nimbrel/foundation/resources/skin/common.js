// Page behaviour of the built-in skin: the address as breadcrumbs with
// sub-folder menus, the filter box, the upload and new-folder dialogs,
// plugin actions on selected items and the skin chooser.
(function () {
  "use strict";

  var body = document.body;
  var skin = body.getAttribute("data-skin") || ".default";
  var address = body.getAttribute("data-address") || "/";
  var uploadPath = body.getAttribute("data-upload") || "";
  var params = new URLSearchParams(location.search);
  var chosenSkin = params.get("skin");

  function byId(id) { return document.getElementById(id); }

  function withSkin(href) {
    if (!chosenSkin) return href;
    return href + (href.indexOf("?") < 0 ? "?" : "&") + "skin=" + encodeURIComponent(chosenSkin);
  }

  function encodePath(segments) {
    return "/" + segments.map(encodeURIComponent).join("/") + (segments.length ? "/" : "");
  }

  // ---- breadcrumbs and sub-folder menus --------------------------------

  var openMenu = null;

  function closeMenu() {
    if (openMenu) openMenu.remove();
    openMenu = null;
  }

  function showSubfolders(button, folderUrl) {
    if (openMenu && openMenu.previousSibling === button) {
      closeMenu();
      return;
    }
    closeMenu();
    var menu = document.createElement("ul");
    menu.className = "menu";
    menu.innerHTML = "<li><span>Loading…</span></li>";
    button.parentNode.insertBefore(menu, button.nextSibling);
    menu.style.left = button.offsetLeft + "px";
    menu.style.top = button.offsetTop + button.offsetHeight + 4 + "px";
    openMenu = menu;
    fetch(folderUrl + "?action=Subdir", { credentials: "same-origin" })
      .then(function (response) { return response.text(); })
      .then(function (text) {
        var names = JSON.parse(text).filter(function (name) { return name !== "/"; });
        menu.textContent = "";
        if (!names.length) {
          var none = document.createElement("li");
          none.innerHTML = "<span>No sub-folders</span>";
          menu.appendChild(none);
        }
        names.forEach(function (name) {
          var item = document.createElement("li");
          var link = document.createElement("a");
          link.href = withSkin(folderUrl + encodeURIComponent(name) + "/");
          link.textContent = name;
          item.appendChild(link);
          menu.appendChild(item);
        });
      })
      .catch(function () {
        menu.innerHTML = "<li><span>Not available</span></li>";
      });
  }

  function buildCrumbs() {
    var nav = byId("crumbs");
    if (!nav) return;
    var segments = address.split("/").filter(function (s) { return s.length; });
    nav.textContent = "";
    var parts = [{ label: "Shares", url: "/" }];
    segments.forEach(function (segment, i) {
      parts.push({ label: segment, url: encodePath(segments.slice(0, i + 1)) });
    });
    parts.forEach(function (part, i) {
      if (i > 0) {
        var sep = document.createElement("span");
        sep.className = "sep";
        sep.textContent = "/";
        nav.appendChild(sep);
      }
      var last = i === parts.length - 1;
      var crumb = document.createElement(last ? "span" : "a");
      crumb.className = last ? "here" : "";
      crumb.textContent = part.label;
      if (!last) crumb.href = withSkin(part.url);
      nav.appendChild(crumb);
      var more = document.createElement("button");
      more.type = "button";
      more.className = "more";
      more.title = "Sub-folders";
      more.textContent = "▾";
      more.addEventListener("click", function (event) {
        event.stopPropagation();
        showSubfolders(more, part.url);
      });
      nav.appendChild(more);
    });
    nav.style.position = "relative";
  }

  document.addEventListener("click", function (event) {
    if (openMenu && !openMenu.contains(event.target)) closeMenu();
  });
  document.addEventListener("keydown", function (event) {
    if (event.key === "Escape") closeMenu();
  });

  // ---- listing: links, filter, selection -------------------------------

  var listing = byId("listing");
  if (listing && chosenSkin) {
    Array.prototype.forEach.call(listing.querySelectorAll("tr.folder td.name a"), function (link) {
      link.setAttribute("href", withSkin(link.getAttribute("href")));
    });
  }

  var filter = byId("filter");
  if (filter && listing) {
    filter.addEventListener("input", function () {
      var needle = filter.value.trim().toLowerCase();
      var shown = 0;
      Array.prototype.forEach.call(listing.tBodies[0].rows, function (row) {
        var match = !needle || (row.getAttribute("data-name") || "").toLowerCase().indexOf(needle) >= 0;
        row.hidden = !match;
        if (match) shown++;
      });
      var none = byId("no-match");
      if (none) none.hidden = shown > 0 || listing.tBodies[0].rows.length === 0;
    });
  }

  var actions = byId("actions");
  if (actions && listing) {
    var boxes = listing.querySelectorAll("td.pick input");
    var pickAll = byId("pick-all");
    var count = byId("selection-count");
    var buttons = actions.querySelectorAll("button[data-plugin]");
    var picked = function () {
      return Array.prototype.filter.call(boxes, function (box) { return box.checked && !box.closest("tr").hidden; });
    };
    var refresh = function () {
      var n = picked().length;
      count.textContent = n ? n + (n === 1 ? " item selected" : " items selected") : "Select items to run an action";
      Array.prototype.forEach.call(buttons, function (button) { button.disabled = n === 0; });
      if (pickAll) pickAll.checked = n > 0 && n === boxes.length;
    };
    Array.prototype.forEach.call(boxes, function (box) { box.addEventListener("change", refresh); });
    if (pickAll) {
      pickAll.addEventListener("change", function () {
        Array.prototype.forEach.call(boxes, function (box) {
          if (!box.closest("tr").hidden) box.checked = pickAll.checked;
        });
        refresh();
      });
    }
    Array.prototype.forEach.call(buttons, function (button) {
      button.addEventListener("click", function () {
        actions.action = "?action=Plugin&type=" + encodeURIComponent(button.getAttribute("data-plugin"));
        byId("selected-files").value = picked().map(function (box) { return box.value; }).join("\r\n");
      });
    });
    refresh();
  }

  // ---- dialogs ---------------------------------------------------------

  function openDialog(dialog) {
    if (typeof dialog.showModal === "function") {
      dialog.showModal();
    } else {
      dialog.setAttribute("open", "");
    }
  }

  Array.prototype.forEach.call(document.querySelectorAll("dialog [data-close]"), function (button) {
    button.addEventListener("click", function () { button.closest("dialog").close(); });
  });

  var uploaded = false;
  var uploadDialog = byId("upload-dialog");
  var uploadButton = byId("upload-button");
  if (uploadDialog && uploadButton) {
    var frame = byId("upload-frame");
    byId("upload-target").textContent = address;
    uploadButton.addEventListener("click", function () {
      frame.src = frame.getAttribute("data-src") + "#" + encodeURIComponent(uploadPath);
      openDialog(uploadDialog);
    });
    uploadDialog.addEventListener("close", function () {
      frame.src = "about:blank";
      if (uploaded) location.reload();
    });
    window.addEventListener("message", function (event) {
      if (event.origin !== location.origin || !event.data) return;
      if (event.data.nimbrelUpload === "done") uploaded = true;
      if (event.data.nimbrelUpload === "close") uploadDialog.close();
    });
  }

  var mkdirDialog = byId("mkdir-dialog");
  var mkdirButton = byId("mkdir-button");
  if (mkdirDialog && mkdirButton) {
    mkdirButton.addEventListener("click", function () {
      openDialog(mkdirDialog);
      mkdirDialog.querySelector("input[name=name]").focus();
    });
  }

  // ---- message pages and the footer ------------------------------------

  var back = byId("back-button");
  if (back && history.length > 1) {
    back.addEventListener("click", function (event) {
      event.preventDefault();
      history.back();
    });
  }

  var choice = byId("skin-choice");
  if (choice) {
    choice.value = skin;
    choice.addEventListener("change", function () {
      params.set("skin", choice.value);
      location.search = params.toString();
    });
  }

  buildCrumbs();
})();
