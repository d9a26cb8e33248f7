// A stand-in for the shell's injected client, for unit tests (installed on jsdom's window)
// and browser tests (handed to addInitScript). installFakeDaride must stay self-contained:
// the browser receives its source text, not its closure.

/** How the fake answers one call: a result, a rejection text, and when. */
export interface FakeAnswer {
  result?: unknown
  error?: string
  /** Answer only when the test calls release() for this command. */
  hold?: boolean
}

export interface FakeConfig {
  /** plugin:app|version; null makes it fail. */
  version?: string | null
  /** What plugin:dialog|open answers (null: the user cancelled). */
  dialogPath?: string | null
  /** get_file_info answers by filePath. */
  fileInfo?: Record<string, FakeAnswer>
  /** decrypt_file answers by password. */
  decrypt?: Record<string, FakeAnswer>
  /** Any other command, answered by name; unknown commands are refused. */
  commands?: Record<string, FakeAnswer>
  updateUrl?: string
}

export interface FakeCall {
  command: string
  args?: Record<string, unknown>
}

/** What a test sees of the fake, as window.fakeDaride. */
export interface FakeControl {
  calls: FakeCall[]
  /** Sends a window event to every handler subscribed to it, as the shell does. */
  emit(event: string, payload: unknown): void
  /** Lets the oldest held call of that command answer; resolves once it has. */
  release(command: string): Promise<void>
  /** Number of live subscriptions to an event. */
  listeners(event: string): number
}

declare global {
  interface Window {
    fakeDaride?: FakeControl
  }
}

export function installFakeDaride(config: FakeConfig): void {
  const calls: FakeCall[] = []
  const callbacks = new Map<number, (message: unknown) => void>()
  const subscriptions = new Map<number, { event: string; handler: number }>()
  const held: { command: string; answer: () => void; done: Promise<void> }[] = []
  let nextId = 1

  const fixed = (result: unknown) => ({ result })
  function answerFor(command: string, args: Record<string, unknown>): { result?: unknown; error?: string; hold?: boolean } {
    switch (command) {
      case 'plugin:app|version':
        return config.version === null ? { error: 'version unavailable' } : fixed(config.version ?? '2.2.0')
      case 'plugin:dialog|open':
        return fixed(config.dialogPath ?? null)
      case 'plugin:event|listen': {
        const id = nextId++
        subscriptions.set(id, { event: String(args.event), handler: Number(args.handler) })
        return fixed(id)
      }
      case 'plugin:event|unlisten':
        subscriptions.delete(Number(args.eventId))
        return fixed(null)
      case 'get_file_info':
        return config.fileInfo?.[String(args.filePath)] ?? { error: 'File not found' }
      case 'decrypt_file':
        return config.decrypt?.[String(args.password)] ?? { error: 'no answer set for this password' }
      default:
        return config.commands?.[command] ?? { error: `command ${command} not found` }
    }
  }

  window.daride = {
    invoke(command: string, args?: object): Promise<unknown> {
      const given = (args ?? {}) as Record<string, unknown>
      calls.push({ command, args: given })
      const answer = answerFor(command, given)
      return new Promise((resolve, reject) => {
        const settle = () => (answer.error !== undefined ? reject(answer.error) : resolve(answer.result))
        if (!answer.hold) return settle()
        let finish = () => {}
        const done = new Promise<void>((r) => (finish = r))
        held.push({ command, answer: () => { settle(); finish() }, done })
      })
    },
    transformCallback(callback: (message: unknown) => void): number {
      const id = nextId++
      callbacks.set(id, callback)
      return id
    },
    unregisterCallback(id: number): void {
      callbacks.delete(id)
    },
    updateUrl: config.updateUrl,
  }

  window.fakeDaride = {
    calls,
    emit(event: string, payload: unknown): void {
      for (const [id, subscription] of subscriptions) {
        if (subscription.event === event) callbacks.get(subscription.handler)?.({ event, id, payload })
      }
    },
    async release(command: string): Promise<void> {
      const index = held.findIndex((entry) => entry.command === command)
      if (index < 0) throw new Error(`no held ${command} call`)
      const [entry] = held.splice(index, 1)
      entry.answer()
      await entry.done
      // Let the page's own continuation run before the test looks.
      await new Promise((r) => setTimeout(r, 0))
    },
    listeners(event: string): number {
      return [...subscriptions.values()].filter((s) => s.event === event && callbacks.has(s.handler)).length
    },
  }
}
