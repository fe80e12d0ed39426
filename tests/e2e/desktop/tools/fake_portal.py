#!/usr/bin/python3
# A stand-in for the desktop's settings portal on a test session bus: it
# answers the colour-scheme preference and announces changes written to its
# standard input (one number a line: 0 none, 1 dark, 2 light).
import sys
import gi
gi.require_version('Gio', '2.0')
from gi.repository import Gio, GLib

XML = '''<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface></node>'''
PATH = '/org/freedesktop/portal/desktop'
scheme = int(sys.argv[1]) if len(sys.argv) > 1 else 0
connection = None

def on_call(conn, sender, path, interface, method, params, invocation):
    namespace, key = params.unpack()
    if (namespace, key) == ('org.freedesktop.appearance', 'color-scheme'):
        invocation.return_value(GLib.Variant('(v)', (GLib.Variant('v', GLib.Variant('u', scheme)),)))
    else:
        invocation.return_dbus_error('org.freedesktop.portal.Error.NotFound', 'no such setting')

def on_bus(conn, name):
    global connection
    connection = conn
    conn.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], on_call, None, None)

def on_name(conn, name):
    print('ready', flush=True)

def on_input(channel, condition):
    global scheme
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    scheme = int(line)
    connection.emit_signal(None, PATH, 'org.freedesktop.portal.Settings', 'SettingChanged',
                           GLib.Variant('(ssv)', ('org.freedesktop.appearance', 'color-scheme', GLib.Variant('u', scheme))))
    return True

Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.portal.Desktop', Gio.BusNameOwnerFlags.NONE, on_bus, on_name, None)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input)
loop = GLib.MainLoop()
loop.run()
