import { afterEach, describe, expect, test, vi } from 'vitest'
import { updateEndpoint } from '../../src/native'

function shellNaming(updateUrl?: string): Window['daride'] {
  return { invoke: vi.fn(), transformCallback: vi.fn(), unregisterCallback: vi.fn(), updateUrl }
}

afterEach(() => {
  vi.unstubAllEnvs()
  delete window.daride
})

describe('updateEndpoint', () => {
  test.each([
    ['', 'https://veltrane.com/api/versions.php'],
    ['updates.example.org', 'https://updates.example.org/api/versions.php'],
  ])('with the build host %j asks %s', (host, url) => {
    vi.stubEnv('VITE_DARIDE_UPDATE_HOST', host)
    window.daride = shellNaming()
    expect(updateEndpoint()).toBe(url)
  })

  test('a URL named by the shell replaces the whole address', () => {
    vi.stubEnv('VITE_DARIDE_UPDATE_HOST', 'updates.example.org')
    window.daride = shellNaming('http://127.0.0.1:8123/versions')
    expect(updateEndpoint()).toBe('http://127.0.0.1:8123/versions')
  })
})
