// The page's only door to the native side: the shell injects window.daride before any
// script of ours runs. Everything else in the page goes through these functions.

interface DarideClient {
  invoke(command: string, args?: object): Promise<unknown>
  transformCallback(callback: (message: unknown) => void): number
  unregisterCallback(id: number): void
  updateUrl?: string
}

declare global {
  interface Window {
    daride?: DarideClient
  }
}

/** What the shell hands to a window-event handler. */
interface ShellEvent<T> {
  event: string
  id: number
  payload: T
}

export type Unlisten = () => Promise<void>

const DIALOG_FILTERS = [{ name: 'Ostrak Files', extensions: ['cry', 'zip'] }]

function client(): DarideClient {
  const daride = window.daride
  if (!daride) throw 'The application shell is not available'
  return daride
}

/** Calls a native command; rejects with the shell's plain-text reason. */
export async function invoke<T>(command: string, args?: object): Promise<T> {
  return (await client().invoke(command, args)) as T
}

/** Subscribes to a window event; the returned function ends the subscription. */
export async function listen<T>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const daride = client()
  const handlerId = daride.transformCallback((message) => handler((message as ShellEvent<T>).payload))
  let eventId: number
  try {
    eventId = await invoke<number>('plugin:event|listen', { event, target: { kind: 'Any' }, handler: handlerId })
  } catch (reason) {
    daride.unregisterCallback(handlerId)
    throw reason
  }
  return async () => {
    daride.unregisterCallback(handlerId)
    await invoke('plugin:event|unlisten', { event, eventId })
  }
}

export function appVersion(): Promise<string> {
  return invoke<string>('plugin:app|version')
}

/** The chosen path, or null when the user cancels. */
export function openFileDialog(): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|open', { options: { multiple: false, filters: DIALOG_FILTERS } })
}

export async function revealItemInDir(path: string): Promise<void> {
  await invoke('plugin:opener|reveal_item_in_dir', { paths: [path] })
}

export async function openUrl(url: string): Promise<void> {
  await invoke('plugin:shell|open', { path: url })
}

/** Where the update check asks: the run-time override from the shell, else the built-in host. */
export function updateEndpoint(): string {
  const override = window.daride?.updateUrl
  if (override) return override
  const host = import.meta.env.VITE_DARIDE_UPDATE_HOST || 'veltrane.com'
  return `https://${host}/api/versions.php`
}
