import { afterEach, describe, expect, it, vi } from 'vitest'
import { appVersion, invoke, listen, openFileDialog, openUrl, revealItemInDir, updateEndpoint } from '../../src/native'

// A recording client: every call to the shell in order, so the protocol itself can be checked.
function recordingClient(answers: Record<string, unknown> = {}) {
  const log: unknown[][] = []
  const callbacks = new Map<number, (message: unknown) => void>()
  window.daride = {
    invoke: vi.fn(async (command: string, args?: object) => {
      log.push(['invoke', command, args])
      if (command in answers) return answers[command]
      throw `command ${command} not found`
    }),
    transformCallback: (callback) => {
      callbacks.set(7, callback)
      log.push(['transformCallback'])
      return 7
    },
    unregisterCallback: (id) => {
      callbacks.delete(id)
      log.push(['unregisterCallback', id])
    },
  }
  return { log, callbacks }
}

afterEach(() => {
  delete window.daride
  vi.unstubAllEnvs()
})

describe('native calls', () => {
  it('subscribes with a registered handler, hands it the payload, and unregisters it before ending', async () => {
    const { log, callbacks } = recordingClient({ 'plugin:event|listen': 42, 'plugin:event|unlisten': null })
    const payloads: unknown[] = []
    const unlisten = await listen('daride://drag-drop', (payload) => payloads.push(payload))
    callbacks.get(7)!({ event: 'daride://drag-drop', id: 42, payload: { paths: ['/a.cry'] } })
    expect(payloads).toEqual([{ paths: ['/a.cry'] }])
    await unlisten()
    expect(log).toEqual([
      ['transformCallback'],
      ['invoke', 'plugin:event|listen', { event: 'daride://drag-drop', target: { kind: 'Any' }, handler: 7 }],
      ['unregisterCallback', 7],
      ['invoke', 'plugin:event|unlisten', { event: 'daride://drag-drop', eventId: 42 }],
    ])
  })

  it('drops its handler when the subscription is refused', async () => {
    const { callbacks } = recordingClient()
    await expect(listen('daride://drag-over', () => {})).rejects.toBe('command plugin:event|listen not found')
    expect(callbacks.size).toBe(0)
  })

  it('sends the plugin commands with their exact arguments', async () => {
    const { log } = recordingClient({
      'plugin:app|version': '2.2.0',
      'plugin:dialog|open': '/home/ada/a.cry',
      'plugin:opener|reveal_item_in_dir': null,
      'plugin:shell|open': null,
    })
    await expect(appVersion()).resolves.toBe('2.2.0')
    await expect(openFileDialog()).resolves.toBe('/home/ada/a.cry')
    await revealItemInDir('/home/ada/a.pdf')
    await openUrl('https://example.org/download')
    expect(log).toEqual([
      ['invoke', 'plugin:app|version', undefined],
      [
        'invoke',
        'plugin:dialog|open',
        { options: { multiple: false, filters: [{ name: 'Ostrak Files', extensions: ['cry', 'zip'] }] } },
      ],
      ['invoke', 'plugin:opener|reveal_item_in_dir', { paths: ['/home/ada/a.pdf'] }],
      ['invoke', 'plugin:shell|open', { path: 'https://example.org/download' }],
    ])
  })

  it('rejects with plain text when there is no shell', async () => {
    await expect(invoke('get_file_info', { filePath: '/a.cry' })).rejects.toBe('The application shell is not available')
  })
})

describe('updateEndpoint', () => {
  it('uses the shell-given URL when there is one', () => {
    recordingClient()
    window.daride!.updateUrl = 'http://127.0.0.1:8123/versions'
    expect(updateEndpoint()).toBe('http://127.0.0.1:8123/versions')
  })

  it.each([
    [undefined, 'https://veltrane.com/api/versions.php'],
    ['updates.example.net', 'https://updates.example.net/api/versions.php'],
  ])('builds from the host %j set at build time', (host, url) => {
    recordingClient()
    vi.stubEnv('VITE_DARIDE_UPDATE_HOST', host)
    expect(updateEndpoint()).toBe(url)
  })
})
