#!/usr/bin/python3
# A tiny GTK window that offers files as a drag source, for tests that drop
# files onto the app under Xvfb. usage: drag_source.py X Y FILE...
import sys
import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk, GLib

x, y, files = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
window = Gtk.Window(title='drag source')
window.set_default_size(200, 200)
window.move(x, y)
box = Gtk.EventBox()
box.add(Gtk.Label(label='drag me'))
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
box.drag_source_add_uri_targets()
box.connect('drag-data-get', lambda w, ctx, data, info, time: data.set_uris([GLib.filename_to_uri(f) for f in files]))
window.add(box)
window.connect('destroy', Gtk.main_quit)
window.show_all()
def ready():
    print('ready', flush=True)
    return False
GLib.timeout_add(300, ready)
Gtk.main()
